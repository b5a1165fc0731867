// The page deals the same daily puzzle as the desktop game on the same date: the same
// script (its `now` step sets the date) opens the daily in the page and in the desktop
// game offscreen, and the target and six tiles of both dumps must agree. Two dates of
// different weekdays must deal different puzzles, so a comparison of nothing cannot pass.
//
//   node run.mjs daily.mjs --site SITE --game TARGETSIX --out FOLDER
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { promisify } from "node:util";
import { test } from "node:test";
import { PHONE, openGame, options, readPageFile, scriptResult, sourceRoot, sharedBrowser } from "./lib.mjs";

const opt = options("daily.mjs --site SITE --game TARGETSIX --out FOLDER", ["site", "game", "out"]);
fs.rmSync(opt.out, { recursive: true, force: true });
const run = promisify(execFile);

const DATES = ["thursday", "sunday"];

let server;
let browser;
sharedBrowser(opt.site, (s, b) => {
  server = s;
  browser = b;
});

// The target and the tiles of a dump, one "path text" a line.
function puzzleOf(dump) {
  const wanted = /^Canvas\/CanvasGame\/(PanelTarget\/TextTarget|PanelUserNumbers\/Number[0-5]\/Text)\t.*Text "([^"]*)"/;
  return dump.split("\n").map((line) => line.match(wanted)).filter(Boolean).map((m) => m[1] + " " + m[2]);
}

async function desktop(script, dir) {
  fs.mkdirSync(path.join(dir, "data"), { recursive: true });
  await run(opt.game, ["--backend", "offscreen", "--seed", "5", "--lang", "en", "--data-dir", path.join(dir, "data"),
    "--script", path.join(sourceRoot, "tests", script)], { cwd: dir, env: { ...process.env, SDL_VIDEODRIVER: "dummy" } });
  return puzzleOf(fs.readFileSync(path.join(dir, "puzzle.txt"), "utf8"));
}

async function page(script) {
  const context = await browser.createBrowserContext();
  try {
    // Another seed and language than the desktop's: neither may move the day's puzzle.
    const p = await openGame(browser, server.url, { script: "/scripts/" + script, seed: "11", lang: "hu" }, PHONE,
      context);
    const result = await scriptResult(p);
    assert.ok(result.ok, `${script}: ${result.message}\npage console:\n${p.lines.join("\n")}`);
    return puzzleOf((await readPageFile(p, "/puzzle.txt")).toString("utf8"));
  } finally {
    await context.close();
  }
}

test("the page and the desktop game deal the same daily puzzle on each date", { timeout: 240000 }, async () => {
  const dealt = [];
  for (const day of DATES) {
    const script = "web/scripts/daily-" + day + ".script";
    const mine = await page(script);
    const theirs = await desktop(script, path.join(opt.out, day));
    assert.equal(theirs.length, 7, `the desktop's dump holds no target and six tiles: ${theirs.join(", ")}`);
    assert.deepEqual(mine, theirs, `${day}: the page deals another puzzle than the desktop`);
    console.log(day + ": " + mine.join(", "));
    dealt.push(mine.join("\n"));
  }
  assert.notEqual(dealt[0], dealt[1], "two dates dealt the same puzzle");
});
