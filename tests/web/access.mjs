// The page for a screen reader, a phone's keyboard and a wish for less motion: the canvas
// is named, what the game says reaches a live region, the document's language is the
// game's, zoom is allowed, the level field opens a digit keyboard whose keys reach it, and
// prefers-reduced-motion reaches the game.
//
//   node run.mjs access.mjs --site SITE
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import { inFreshContext, openGame, options, PHONE, scriptResult, sharedBrowser, sourceRoot, waitFor } from "./lib.mjs";

const opt = options("access.mjs --site SITE", ["site"]);
// The game's English words for a win, from its own table (tag speech_win, column en).
const table = fs.readFileSync(path.join(sourceRoot, "resources/string.txt"), "utf8").split("\n").map((l) => l.split("\t"));
const winLine = table.find((row) => row[0] === "speech_win")[table[0].indexOf("en")];
let server;
let browser;
sharedBrowser(opt.site, (s, b) => {
  server = s;
  browser = b;
});

test("the canvas is named for a screen reader and the page may be zoomed", () => inFreshContext(browser, async (context) => {
  const page = await openGame(browser, server.url, { lang: "en" }, PHONE, context);
  await waitFor(page, "window.Module && Module.targetsix && Module.targetsix.firstFrame !== null");
  const seen = await page.evaluate(() => ({
    role: document.getElementById("canvas").getAttribute("role"),
    label: document.getElementById("canvas").getAttribute("aria-label"),
    viewport: document.querySelector("meta[name=viewport]").content,
    live: document.getElementById("spoken").getAttribute("aria-live"),
  }));
  assert.equal(seen.role, "application");
  assert.equal(seen.label, "Target Six");
  assert.equal(seen.live, "polite");
  assert.doesNotMatch(seen.viewport, /user-scalable=no|maximum-scale/);
}));

describe("what the game says reaches the live region, and the page's language is the game's", () => {
  // The browser speaks English; only the game's own choice can make the page another language.
  const cases = [
    { why: "the game in English", prefs: "", lang: "en" },
    { why: "the game in Catalan, chosen in the game", prefs: "pref-string IDIOMA ca\n", lang: "ca" },
    { why: "the game in Russian, chosen in the game", prefs: "pref-string IDIOMA ru\n", lang: "ru" },
  ];
  for (const c of cases) {
    test(c.why, () => inFreshContext(browser, async (context) => {
      const script = "/scripts/web/scripts/announce.script";
      const page = await context.newPage();
      await page.emulate({ viewport: PHONE, userAgent: await browser.userAgent() });
      page.lines = [];
      page.on("console", (m) => page.lines.push(m.text()));
      // The case's preferences go before the shared script, through the page's own fetch.
      await page.setRequestInterception(true);
      page.on("request", async (r) => {
        if (!r.url().endsWith(script)) return r.continue();
        const body = await (await fetch(r.url())).text();
        return r.respond({ status: 200, contentType: "text/plain", body: c.prefs + body });
      });
      await page.goto(server.url + "index.html?" + new URLSearchParams({ script }));
      const r = await scriptResult(page);
      assert.ok(r.ok, r.message + "\n" + page.lines.join("\n"));
      const seen = await page.evaluate(() => ({ spoken: Module.targetsix.spoken,
        region: document.getElementById("spoken").textContent, lang: document.documentElement.lang }));
      assert.ok(seen.spoken.some((line) => line.includes("200")), "the target was announced: " + JSON.stringify(seen.spoken));
      assert.ok(seen.region.includes("200"), "the region holds the last line: " + seen.region);
      assert.equal(seen.lang, c.lang);
    }));
  }
});

test("a won level: its lines and the win reach the live region, lasting storage is asked once", () =>
  inFreshContext(browser, async (context) => {
    const page = await context.newPage();
    await page.emulate({ viewport: PHONE, userAgent: await browser.userAgent() });
    // What the page asks of the storage manager, recorded before its own script runs.
    await page.evaluateOnNewDocument(() => {
      window.persistAsked = 0;
      navigator.storage.persist = () => { window.persistAsked++; return Promise.resolve(true); };
    });
    page.lines = [];
    page.on("console", (m) => page.lines.push(m.text()));
    // The desktop's own end-to-end win, dealt by the seed it is written for.
    await page.goto(server.url + "index.html?" +
      new URLSearchParams({ script: "/scripts/e2e/game/win_level.script", seed: "2", lang: "en" }));
    const r = await scriptResult(page);
    assert.ok(r.ok, r.message + "\n" + page.lines.join("\n"));
    const seen = await page.evaluate(() => ({ spoken: Module.targetsix.spoken, asked: window.persistAsked }));
    const said = seen.spoken.join(" | ");
    assert.ok(seen.spoken.some((line) => line.includes("117")), "the target: " + said);
    assert.ok(seen.spoken.some((line) => line.includes("35")), "the first line: " + said);
    assert.ok(seen.spoken.length >= 4, "the target and three lines: " + said);
    assert.ok(seen.spoken.at(-1).includes(winLine), "the last line carries the win: " + said);
    assert.equal(seen.asked, 1);
  }));

test("the level field on a phone opens a digit keyboard whose keys reach it", () => inFreshContext(browser, async (context) => {
  const page = await openGame(browser, server.url, { script: "/scripts/web/scripts/phone-keyboard.script" }, PHONE, context);
  await waitFor(page, "document.activeElement && document.activeElement.id === 'keys'", 30000);
  assert.equal(await page.evaluate(() => document.activeElement.inputMode), "numeric");
  await page.keyboard.type("17");
  await page.keyboard.press("Backspace");
  await page.keyboard.type("2");
  const r = await scriptResult(page);
  assert.ok(r.ok, r.message + "\n" + page.lines.join("\n"));
}));

describe("a wish for less motion reaches the game", () => {
  const cases = [
    { why: "reduce", value: "reduce", passed: "1" },
    { why: "no preference", value: "no-preference", passed: undefined },
  ];
  for (const c of cases) {
    test(c.why, () => inFreshContext(browser, async (context) => {
      const page = await context.newPage();
      await page.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: c.value }]);
      await page.goto(server.url + "index.html?lang=en");
      await waitFor(page, "window.Module && Module.targetsix && Module.targetsix.firstFrame !== null");
      assert.equal(await page.evaluate(() => Module.ENV.TARGETSIX_REDUCED_MOTION), c.passed);
    }));
  }
});
