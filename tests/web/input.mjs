// Real input from the browser, not the script driver's: a finger tap on a phone and a mouse
// click on a desktop screen on the menu's "Easy" button open the game scene, and the
// browser's back button on the level screen brings the menu back as the game's back key,
// without leaving or reloading the page, as many times as it is pressed.
//
//   node run.mjs input.mjs --site SITE --out FOLDER
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { DESKTOP, PHONE, openGame, options, pixelAt, waitFor, sharedBrowser } from "./lib.mjs";

const opt = options("input.mjs --site SITE --out FOLDER", ["site", "out"]);
fs.rmSync(opt.out, { recursive: true, force: true });
fs.mkdirSync(opt.out, { recursive: true });

// A point inside Canvas/Modes/ButtonEasy in the game's picture, read off the desktop game's
// menu screenshots: at --size 540x960 for the portrait picture, at 1920x1080 for the
// landscape one a screen at least LANDSCAPE_FROM wider than high gets (screens/scenes/
// UiKit's kLandscapeFrom). The page scales and centres that picture into the viewport
// (applib's AspectUtility). Until the page can say where an object is, the test checks on
// a screenshot that the point is on the button's blue before it presses.
const PORTRAIT = { width: 540, height: 960, easy: { x: 270, y: 312 } };
const LANDSCAPE = { width: 1920, height: 1080, easy: { x: 1560, y: 298 } };
const LANDSCAPE_FROM = 1.3;
const EASY_BLUE = [33, 150, 243];
const SETTLE_MS = 1500; // the menu's buttons slide in first

const CASES = [
  { id: "phone", why: "a finger tap on a phone", viewport: PHONE, press: (page, x, y) => page.touchscreen.tap(x, y) },
  { id: "desktop", why: "a mouse click on a desktop screen", viewport: DESKTOP, press: (page, x, y) => page.mouse.click(x, y) },
];

let server;
let browser;
sharedBrowser(opt.site, (s, b) => {
  server = s;
  browser = b;
});

// Easy's point in the viewport's CSS pixels.
function easyOnScreen(viewport) {
  const picture = viewport.width >= viewport.height * LANDSCAPE_FROM ? LANDSCAPE : PORTRAIT;
  const scale = Math.min(viewport.width / picture.width, viewport.height / picture.height);
  return {
    x: (viewport.width - picture.width * scale) / 2 + picture.easy.x * scale,
    y: (viewport.height - picture.height * scale) / 2 + picture.easy.y * scale,
  };
}

const scene = (page) => page.evaluate(() => Module.targetsix.scene());
const sceneIs = (page, name) => waitFor(page, `Module.targetsix.scene() === ${JSON.stringify(name)}`, 10000)
  .catch(async () => assert.fail(`the scene is ${await scene(page)}, not ${name}\npage console:\n${page.lines.join("\n")}`));

for (const c of CASES) {
  test(`${c.why} opens the game; the back button brings the menu back`, { timeout: 90000 }, async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await openGame(browser, server.url, { seed: "2", lang: "en" }, c.viewport, context);
      await waitFor(page, "window.Module && Module.targetsix && Module.targetsix.firstFrame !== null");
      await new Promise((resolve) => setTimeout(resolve, SETTLE_MS));
      assert.equal(await scene(page), "MainScene");

      const at = easyOnScreen(c.viewport);
      const shot = path.join(opt.out, c.id + "-menu.png");
      await page.screenshot({ path: shot });
      const colour = await pixelAt(shot, at.x * c.viewport.deviceScaleFactor, at.y * c.viewport.deviceScaleFactor);
      assert.ok(colour.every((v, i) => Math.abs(v - EASY_BLUE[i]) <= 8),
        `(${at.x}, ${at.y}) is not on the Easy button: rgb(${colour}) there; see ${shot}`);

      await page.evaluate(() => { window.stillThisPage = true; });
      const address = page.url();
      // Twice: the page must put its own history entry back after each back press, or the
      // second press would leave it.
      for (let round = 1; round <= 2; round++) {
        await c.press(page, at.x, at.y);
        await sceneIs(page, "NumbersGameScene");
        await page.goBack();
        await sceneIs(page, "MainScene");
        assert.equal(page.url(), address, `round ${round}: the back button left the page`);
        assert.ok(await page.evaluate(() => window.stillThisPage === true), `round ${round}: the page was loaded again`);
      }
    } finally {
      await context.close();
    }
  });
}
