// What every browser test shares: the page's own server on a free port, Debian's chromium
// headless through puppeteer-core, and the page's hooks (Module.targetsix) read from Node.
import { spawn } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceRoot = path.resolve(here, "../..");

export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const DESKTOP = { width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false };

// The static server of `make serve-web`, with the e2e scripts mounted at /scripts/.
// mounts: more folders to serve, {"/prefix": folder}.
export async function startServer(site, mounts = {}) {
  const more = Object.entries(mounts).flatMap(([prefix, dir]) => ["--mount", prefix + "=" + dir]);
  const child = spawn(process.execPath, [path.join(sourceRoot, "web/serve.mjs"), "--root", site, "--port", "0",
    "--mount", "/scripts=" + path.join(sourceRoot, "tests"), ...more], { stdio: ["ignore", "pipe", "inherit"] });
  const url = await new Promise((resolve, reject) => {
    let text = "";
    child.stdout.on("data", (d) => {
      text += d;
      const m = text.match(/serving (http:\/\/\S+)/);
      if (m) resolve(m[1]);
    });
    child.on("exit", (code) => reject(new Error("the server ended with " + code)));
  });
  return { url, stop: () => child.kill() };
}

export async function launchBrowser() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    // Software GL: the same pixels on every machine, with or without a GPU. The sandbox
    // needs user namespaces, which CI's containers do not give root.
    args: ["--no-sandbox", "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
      "--autoplay-policy=no-user-gesture-required", "--mute-audio"],
  });
}

// A page at the game's address with these query parameters, its console kept in lines.
export async function openGame(browser, base, params = {}, viewport = PHONE, context = null) {
  const page = await (context || browser).newPage();
  await page.emulate({ viewport, userAgent: await browser.userAgent() });
  page.lines = [];
  page.on("console", (m) => page.lines.push(m.text()));
  page.on("pageerror", (e) => page.lines.push("pageerror: " + e.message));
  await page.goto(base + "index.html?" + new URLSearchParams(params).toString());
  return page;
}

export async function waitFor(page, expression, timeoutMs = 60000) {
  await page.waitForFunction(expression, { timeout: timeoutMs, polling: 50 });
}

// Waits for the script in the address to end; throws with the page's console on failure.
export async function scriptResult(page, timeoutMs = 120000) {
  try {
    await waitFor(page, "window.Module && Module.targetsix && Module.targetsix.scriptResult !== null", timeoutMs);
  } catch (e) {
    throw new Error("the script did not end: " + e.message + "\n" + page.lines.join("\n"));
  }
  return page.evaluate(() => Module.targetsix.scriptResult);
}

// A file of the page's file system (a screenshot the script wrote), as a Buffer.
export async function readPageFile(page, file) {
  const bytes = await page.evaluate((f) => Array.from(Module.FS.readFile(f)), file);
  return Buffer.from(bytes);
}
