// The page draws what the desktop draws: the same scripts, seed and language in a 540x960
// page at one device pixel to the CSS pixel and in the desktop game offscreen at
// --size 540x960, and their screenshots compared. The page's own frames (the script's
// `screenshot` steps, read back from its GL canvas) and the page as the browser composites
// it (puppeteer's screenshot of the menu at rest) must both match the software renderer's.
//
//   node run.mjs screenshots.mjs --site SITE --game TARGETSIX --out FOLDER
//
// FOLDER keeps both sides' pictures, ImageMagick's picture of each difference
// (diff-*.png, differing pixels in red) and differences.txt with the measured figures.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { promisify } from "node:util";
import { after, test } from "node:test";
import { imageInfo, openGame, options, readPageFile, rmse, scriptResult, sourceRoot, sharedBrowser } from "./lib.mjs";

const opt = options("screenshots.mjs --site SITE --game TARGETSIX --out FOLDER", ["site", "game", "out"]);
fs.rmSync(opt.out, { recursive: true, force: true });
fs.mkdirSync(opt.out, { recursive: true });
const run = promisify(execFile);

const SIZE = { width: 540, height: 960 };
const VIEWPORT = { ...SIZE, deviceScaleFactor: 1, isMobile: false, hasTouch: false };
const PARAMS = { seed: "2", lang: "en" };
// Normalised RMSE (0 equal, 1 opposite) above which two pictures count as different.
// Measured: level 1 differs by 0.029 (scaled pictures are filtered by GL in the page and
// not by the software renderer; the level's clock may read a tenth apart), the menu by
// 0.063, most of it from its large title, which the page sets about 2 % narrower (the
// page's SDL_ttf shapes without HarfBuzz, the desktop's with it). Faults measure far more:
// the page's picture 3 px lower 0.15, the daily toast still up 0.25; a blank or stretched
// canvas more still. A single missing word adds only about 0.005 here: this comparison
// catches a page that scales, places or colours the picture wrongly, not one label.
const THRESHOLD = 0.08;

const CASES = [
  { id: "level1_mode1", script: "e2e/game/level1_mode1.script", shots: ["level1_mode1.png"] },
  { id: "menu", script: "web/scripts/menu.script", shots: ["menu.png"], page: "menu.png" },
];

let server;
let browser;
const figures = [];
sharedBrowser(opt.site, (s, b) => {
  server = s;
  browser = b;
});
after(() => fs.writeFileSync(path.join(opt.out, "differences.txt"), figures.join("\n") + "\n"));

async function desktop(c, dir) {
  fs.mkdirSync(path.join(dir, "data"), { recursive: true });
  try {
    await run(opt.game, ["--backend", "offscreen", "--size", `${SIZE.width}x${SIZE.height}`, "--seed", PARAMS.seed,
      "--lang", PARAMS.lang, "--data-dir", path.join(dir, "data"), "--script", path.join(sourceRoot, "tests", c.script)],
    { cwd: dir, env: { ...process.env, SDL_VIDEODRIVER: "dummy" } });
  } catch (e) {
    assert.fail(`the desktop game failed on ${c.script}:\n${e.stdout}${e.stderr}`);
  }
}

async function page(c, dir) {
  fs.mkdirSync(dir, { recursive: true });
  const context = await browser.createBrowserContext();
  try {
    const p = await openGame(browser, server.url, { script: "/scripts/" + c.script, ...PARAMS }, VIEWPORT, context);
    const result = await scriptResult(p);
    assert.ok(result.ok, `${c.script}: ${result.message}\npage console:\n${p.lines.join("\n")}`);
    for (const file of c.shots) fs.writeFileSync(path.join(dir, file), await readPageFile(p, "/" + file));
    if (c.page) await p.screenshot({ path: path.join(dir, "page-" + c.page) });
  } finally {
    await context.close();
  }
}

async function same(what, mine, theirs) {
  const a = await imageInfo(mine);
  const b = await imageInfo(theirs);
  assert.deepEqual([a.width, a.height], [b.width, b.height], `${what}: the sizes differ`);
  const diff = path.join(opt.out, "diff-" + what + ".png");
  const d = await rmse(mine, theirs, diff);
  figures.push(`${what}\t${d.toFixed(5)}`);
  console.log(`# ${what}: normalised RMSE ${d.toFixed(5)} (at most ${THRESHOLD}), ${diff}`);
  assert.ok(d <= THRESHOLD, `${what}: normalised RMSE ${d} above ${THRESHOLD}; see ${diff}`);
}

for (const c of CASES) {
  test(`${c.id}: the page's screenshots match the desktop's`, { timeout: 120000 }, async () => {
    const desk = path.join(opt.out, "desktop", c.id);
    const web = path.join(opt.out, "page", c.id);
    await Promise.all([desktop(c, desk), page(c, web)]);
    for (const file of c.shots)
      await same(c.id + "-" + path.basename(file, ".png"), path.join(web, file), path.join(desk, file));
    if (c.page)
      await same(c.id + "-composited", path.join(web, "page-" + c.page), path.join(desk, c.page));
  });
}
