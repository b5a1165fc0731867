#!/usr/bin/env node
// The browser build's figures: the solver's median per dealt puzzle in wasm beside the
// native tool's on the same puzzles, the time from page load to the first frame, and the
// size of the page's files. Runs bench.html in Debian's chromium headless. Then the page's
// load on a throttled phone, cold and warm, from two hosts (bench-web-load.mjs).
//
//   node scripts/bench-web.mjs SITE NATIVE_SOLVE [RUNS] [LOAD_RUNS]
//
// The native figure is measured first and written to SITE/native.json, which the page
// shows beside its own. Each figure is the median of RUNS runs (default 5), each load
// figure of LOAD_RUNS (default 3: a cold visit takes a throttled ten seconds or more).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { startServer, launchBrowser, DESKTOP } from "../tests/web/lib.mjs";
import { benchLoad } from "./bench-web-load.mjs";

const [site, nativeSolve, runsText, loadRunsText] = process.argv.slice(2);
if (!site || !nativeSolve) {
  console.error("usage: bench-web.mjs SITE NATIVE_SOLVE [RUNS]");
  process.exit(2);
}
const runs = Number(runsText || 5);
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const native = [];
let nativeSignature = "";
for (let i = 0; i < runs; i++) {
  const out = execFileSync(nativeSolve, ["--bench"], { encoding: "utf8" });
  native.push(Number(out.match(/median\s+([\d.]+)/)[1]));
  nativeSignature = out.match(/signature\s+(\w+)/)[1];
}
const nativeMedian = median(native);
fs.writeFileSync(path.join(site, "native.json"),
  JSON.stringify({ median_us: nativeMedian, signature: nativeSignature, source: "targetsix-solve --bench, median of " + runs }));

const server = await startServer(site);
const browser = await launchBrowser();
const wasm = [];
const worst = [];
const firstFrames = [];
let last = null;
try {
  for (let i = 0; i < runs; i++) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(DESKTOP);
    await page.goto(server.url + "bench.html");
    await page.waitForFunction("window.benchResult !== null", { timeout: 300000, polling: 200 });
    last = await page.evaluate(() => window.benchResult);
    wasm.push(last.median_us);
    worst.push(last.worst_us);
    firstFrames.push(last.firstFrameMs);
    await context.close();
  }
} finally {
  await browser.close();
  server.stop();
}
if (last.signature !== nativeSignature) {
  console.error(`the wasm solver answered differently: signature ${last.signature}, native ${nativeSignature}`);
  process.exit(1);
}
const wasmMedian = median(wasm);
console.log(`solver, median per dealt puzzle (${runs} runs of 2000 puzzles, signature ${nativeSignature})`);
console.log(`  native    ${nativeMedian.toFixed(1)} us   runs: ${native.map((x) => x.toFixed(1)).join(" ")}`);
console.log(`  wasm      ${wasmMedian.toFixed(1)} us   runs: ${wasm.map((x) => x.toFixed(1)).join(" ")}`);
console.log(`  ratio     ${(wasmMedian / nativeMedian).toFixed(2)} x native (target: within 2 x)`);
console.log(`  worst puzzle in wasm: median ${median(worst).toFixed(1)} us over the runs   runs: ${worst.map((x) => x.toFixed(1)).join(" ")}`);
console.log(`first frame after page load: median ${median(firstFrames).toFixed(0)} ms (target: under 1000 ms)   runs: ${firstFrames.map((x) => x.toFixed(0)).join(" ")}`);
console.log(`page files: ${(last.pageBytes / 1048576).toFixed(2)} MB (target: under 10 MB)`);

const loadRuns = Number(loadRunsText || 3);
const load = await benchLoad(site, loadRuns);
console.log(`loading on a phone (390 x 844 x 3, CPU 4 x slower, 1.6 Mbps / 150 ms), median of ${loadRuns}`);
for (const line of load.lines) console.log(line);
