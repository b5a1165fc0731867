// The desktop's end-to-end scripts, unchanged, in the page: on a phone (touch, three device
// pixels to the CSS pixel) and on a desktop screen (mouse, landscape). Taps go through the
// engine's real input path in the browser as they do offscreen, so a script passes only if
// the page lays out, hit-tests, keeps time and stores data as the desktop does. Each case
// starts in a fresh browser profile (an empty data folder); one of several launches runs
// them as successive loads on the same profile, as run-scripts.sh does on one folder.
//
//   node run.mjs scripts.mjs --site SITE --out FOLDER
//
// The frames the scripts take, and the page as the browser shows it at each script's end,
// are kept in FOLDER/<viewport>/<case>/.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import { DESKTOP, PHONE, openGame, options, readPageFile, scriptResult, sourceRoot, waitDurable, sharedBrowser } from "./lib.mjs";

const opt = options("scripts.mjs --site SITE --out FOLDER", ["site", "out"]);
fs.rmSync(opt.out, { recursive: true, force: true });

// As tests/e2e/game.cmake and coins.cmake run them: the game scripts with seed 2 in
// English, the coin scripts unseeded. The coin scripts check English texts, which the
// desktop gets from the test machine's locale; the page's comes from the browser, so it
// is given.
const SEEDED = { seed: "2", lang: "en" };
const UNSEEDED = { lang: "en" };
const game = (name) => "e2e/game/" + name + ".script";
const coins = (name) => "e2e/coins/" + name + ".script";

const CASES = [
  ...[1, 2, 3, 4].map((mode) => ({
    id: "level1_mode" + mode, why: `level 1 of mode ${mode} won by taps`,
    launches: [game("level1_mode" + mode)], params: SEEDED,
  })),
  { id: "hints", why: "a hint bought, the next refused for want of coins", launches: [game("hints")], params: SEEDED },
  { id: "wrong_number", why: "a refused press flashes and says why", launches: [game("wrong_number")], params: SEEDED },
  {
    id: "onboarding", why: "the how-to-play card and its offer, the guided first puzzle",
    launches: ["e2e/wide/onboarding.script"], params: SEEDED,
  },
  {
    id: "daily_gift", why: "the daily gift over three launches on one data folder",
    launches: [coins("daily-first-launch"), coins("daily-next-day"), coins("daily-same-day")], params: UNSEEDED,
  },
  { id: "video_watched", why: "a watched video pays, and the next one too", launches: [coins("video-watched")], params: UNSEEDED },
];

const VIEWPORTS = [["phone", PHONE], ["desktop", DESKTOP]];

let server;
let browser;
sharedBrowser(opt.site, (s, b) => {
  server = s;
  browser = b;
});

// The files a script's `screenshot` steps write, in the page's root folder.
function screenshotsOf(script) {
  const text = fs.readFileSync(path.join(sourceRoot, "tests", script), "utf8");
  return [...text.matchAll(/^\s*screenshot\s+(\S+)/gm)].map((m) => m[1]);
}

async function play(viewport, c, dir) {
  fs.mkdirSync(dir, { recursive: true });
  const context = await browser.createBrowserContext();
  try {
    for (const script of c.launches) {
      const page = await openGame(browser, server.url, { script: "/scripts/" + script, ...c.params }, viewport, context);
      try {
        const result = await scriptResult(page);
        assert.ok(result.ok, `${script}: ${result.message}\npage console:\n${page.lines.join("\n")}`);
        const name = path.basename(script, ".script");
        for (const file of screenshotsOf(script))
          fs.writeFileSync(path.join(dir, file), await readPageFile(page, "/" + file));
        await page.screenshot({ path: path.join(dir, "page-" + name + ".png") });
        // The next launch must find what this one stored.
        await waitDurable(page);
      } finally {
        await page.close();
      }
    }
  } finally {
    await context.close();
  }
}

for (const [name, viewport] of VIEWPORTS) {
  describe(name + " viewport", () => {
    for (const c of CASES)
      test(c.why, { timeout: 150000 }, () => play(viewport, c, path.join(opt.out, name, c.id)));
  });
}
