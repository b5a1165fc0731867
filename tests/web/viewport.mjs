// The canvas follows the page's viewport and device pixel ratio, and the game draws into
// all of it: its backing store is the CSS size times the ratio, the page's screenshot (as
// the browser composites it, at device pixels) is a full picture, and the game's picture
// (its 9:16 column, or 16:9 on a landscape screen) sits centred between bars of solid
// colour where it leaves room, as applib's AspectUtility fits it (a stale or stretched
// viewport moves or squeezes it). The same after a phone is turned on its side while the
// game runs.
//
//   node run.mjs viewport.mjs --site SITE --out FOLDER
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { DESKTOP, PHONE, imageBox, imageInfo, openGame, options, waitFor, sharedBrowser } from "./lib.mjs";

const opt = options("viewport.mjs --site SITE --out FOLDER", ["site", "out"]);
fs.rmSync(opt.out, { recursive: true, force: true });
fs.mkdirSync(opt.out, { recursive: true });

const PHONE_ON_SIDE = { ...PHONE, width: 844, height: 390 };
const CASES = [
  { id: "phone", why: "a phone held upright", viewport: PHONE },
  { id: "phone-on-side", why: "a phone on its side", viewport: PHONE_ON_SIDE },
  { id: "desktop", why: "a desktop screen", viewport: DESKTOP },
  {
    id: "laptop-150", why: "a laptop at 150 % (a ratio that is no whole number)",
    viewport: { width: 1280, height: 720, deviceScaleFactor: 1.5, isMobile: false, hasTouch: false },
  },
];
// A menu has thousands of colours (gradients, antialiased text); a page still showing its
// loading line on the dark background has a few dozen.
const MANY_COLOURS = 1000;
// The menu's entrance slides in over this long; the bars are there from the first frame.
const SETTLE_MS = 1500;

let server;
let browser;
sharedBrowser(opt.site, (s, b) => {
  server = s;
  browser = b;
});

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Where the game's picture lies in a screen of w x h device pixels: its portrait 9:16
// column, or on a screen at least LANDSCAPE_FROM wider than high (screens/scenes/UiKit's
// kLandscapeFrom) the menu's landscape layout at 16:9, each as large as fits and centred.
const LANDSCAPE_FROM = 1.3;
function fitted(w, h) {
  const [across, down] = w >= h * LANDSCAPE_FROM ? [16, 9] : [9, 16];
  if (w * down > h * across) {
    const width = Math.round((h * across) / down);
    return { x: (w - width) / 2, y: 0, width, height: h };
  }
  const height = Math.round((w * down) / across);
  return { x: 0, y: (h - height) / 2, width: w, height };
}

async function checkDrawn(page, viewport, file) {
  const w = Math.round(viewport.width * viewport.deviceScaleFactor);
  const h = Math.round(viewport.height * viewport.deviceScaleFactor);
  // A resize reaches the canvas a frame or more later; the checks below say what is wrong
  // if it never does.
  await waitFor(page, `Module.canvas.width === ${w} && Module.canvas.height === ${h}`, 10000).catch(() => {});
  const canvas = await page.evaluate(() => ({
    backing: [Module.canvas.width, Module.canvas.height], css: [Module.canvas.clientWidth, Module.canvas.clientHeight],
  }));
  assert.deepEqual(canvas.css, [viewport.width, viewport.height], "the canvas fills the viewport in CSS pixels");
  assert.deepEqual(canvas.backing, [w, h], "the backing store is the CSS size times the device pixel ratio");

  await page.screenshot({ path: file });
  const shot = await imageInfo(file);
  assert.deepEqual([shot.width, shot.height], [w, h], "the screenshot is in device pixels");
  assert.ok(shot.colours >= MANY_COLOURS, `the page shows ${shot.colours} colours, a blank or unfinished picture; see ${file}`);

  // The bounding box of what is not the bars' colour (the corner's) is the game's picture.
  const want = fitted(w, h);
  // A picture of the screen's own shape leaves no bars, and the menu's background is the
  // corner's colour then: there is nothing to measure the picture's place by.
  if (want.width === w && want.height === h) return;
  const box = await imageBox(file);
  for (const side of ["x", "y", "width", "height"])
    assert.ok(Math.abs(box[side] - want[side]) <= 2,
      `the game's picture is ${box.width}x${box.height}+${box.x}+${box.y}, fitted and centred it is ` +
      `${want.width}x${want.height}+${want.x}+${want.y}; see ${file}`);
}

async function opened(viewport) {
  const context = await browser.createBrowserContext();
  const page = await openGame(browser, server.url, { seed: "2", lang: "en" }, viewport, context);
  await waitFor(page, "window.Module && Module.targetsix && Module.targetsix.firstFrame !== null");
  await pause(SETTLE_MS);
  return { context, page };
}

for (const c of CASES) {
  test(`${c.why}: the canvas has ${c.viewport.width}x${c.viewport.height} CSS pixels at ${c.viewport.deviceScaleFactor}` +
    " device pixels each, and the game fills it", { timeout: 60000 }, async () => {
    const { context, page } = await opened(c.viewport);
    try {
      await checkDrawn(page, c.viewport, path.join(opt.out, c.id + ".png"));
    } catch (e) {
      e.message += "\npage console:\n" + page.lines.join("\n");
      throw e;
    } finally {
      await context.close();
    }
  });
}

test("a phone turned on its side while the game runs: the canvas and the picture follow", { timeout: 60000 }, async () => {
  const { context, page } = await opened(PHONE);
  try {
    await checkDrawn(page, PHONE, path.join(opt.out, "turned-before.png"));
    await page.evaluate(() => { window.stillThisPage = true; });
    for (const [viewport, name] of [[PHONE_ON_SIDE, "turned-on-side"], [PHONE, "turned-back"]]) {
      await page.setViewport(viewport);
      await pause(500); // a few frames for the game to fit its cameras again
      await checkDrawn(page, viewport, path.join(opt.out, name + ".png"));
    }
    // A reload would start over at the new size and prove nothing about a live turn.
    assert.ok(await page.evaluate(() => window.stillThisPage === true), "the page was loaded again");
  } catch (e) {
    e.message += "\npage console:\n" + page.lines.join("\n");
    throw e;
  } finally {
    await context.close();
  }
});
