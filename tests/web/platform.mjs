// What the page asks of the browser itself: a shared text lands on the clipboard (headless
// chromium on Linux has no share sheet) with the game's toast, a store link opens in a new
// tab and leaves the game playing in its own, and speech goes to the browser's speech
// synthesis in the game's language; reduced motion follows the browser's prefers-reduced-motion.
//
//   node platform.mjs --site SITE
import assert from "node:assert/strict";
import { test } from "node:test";
import { DESKTOP, inFreshContext, openGame, scriptResult, sharedBrowser } from "./lib.mjs";

const opt = {};
for (let i = 2; i < process.argv.length; i += 2) opt[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
if (!opt.site) {
  console.error("usage: platform.mjs --site SITE");
  process.exit(2);
}
let server;
let browser;
sharedBrowser(opt.site, (s, b) => {
  server = s;
  browser = b;
});

test("share copies to the clipboard, rate opens the store in a new tab", () => inFreshContext(browser, async (context) => {
    await context.overridePermissions(new URL(server.url).origin, ["clipboard-read", "clipboard-write",
      "clipboard-sanitized-write"]);
    const opened = [];
    let page = null;
    // A new tab takes the front, and a hidden tab gets no frames: the game's tab is
    // brought back so its script can end.
    context.on("targetcreated", async (t) => {
      if (t.type() !== "page") return;
      opened.push(t.url());
      if (page) await page.bringToFront();
    });
    page = await openGame(browser, server.url, { script: "/scripts/web/scripts/platform-links.script", lang: "en" },
      DESKTOP, context);
    const r = await scriptResult(page);
    assert.ok(r.ok, r.message + "\n" + page.lines.join("\n"));
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    assert.match(copied, /https:\/\//, "the shared text carries the download link: " + copied);
    // The new tab's address settles after its creation.
    await new Promise((resolve) => setTimeout(resolve, 500));
    const pages = await context.pages();
    const urls = opened.concat(pages.map((p) => p.url()));
    assert.ok(urls.some((u) => /^https:\/\/.*com\.targetsix\.game/.test(u)), "a store tab: " + urls.join(" "));
    assert.equal(await page.evaluate(() => Module.targetsix.scene()), "MainScene", "the game goes on in its tab");
}));

test("speech goes to the browser's speech synthesis", () => inFreshContext(browser, async (context) => {
    const page = await context.newPage();
    await page.setViewport(DESKTOP);
    // What the page hands the synthesiser, recorded before the page's own script runs;
    // the utterance still goes to the real one.
    await page.evaluateOnNewDocument(() => {
      window.spoken = [];
      const speak = speechSynthesis.speak.bind(speechSynthesis);
      speechSynthesis.speak = (u) => { window.spoken.push({ text: u.text, lang: u.lang }); speak(u); };
    });
    page.lines = [];
    page.on("console", (m) => page.lines.push(m.text()));
    await page.goto(server.url + "index.html?" +
      new URLSearchParams({ script: "/scripts/web/scripts/platform-speech.script", lang: "en" }));
    const r = await scriptResult(page);
    assert.ok(r.ok, r.message + "\n" + page.lines.join("\n"));
    const spoken = await page.evaluate(() => window.spoken);
    assert.ok(spoken.some((u) => u.text.includes("200") && u.lang.startsWith("en")),
      "the target read in English: " + JSON.stringify(spoken));
}));

test("reduced motion follows the browser's wish until the player chooses", async () => {
  for (const [wish, script] of [["reduce", "platform-motion-wished"], ["no-preference", "platform-motion-unwished"]]) {
    await inFreshContext(browser, async (context) => {
      const page = await context.newPage();
      await page.setViewport(DESKTOP);
      await page.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: wish }]);
      page.lines = [];
      page.on("console", (m) => page.lines.push(m.text()));
      await page.goto(server.url + "index.html?" +
        new URLSearchParams({ script: "/scripts/web/scripts/" + script + ".script", lang: "en" }));
      const r = await scriptResult(page);
      assert.ok(r.ok, wish + ": " + r.message + "\n" + page.lines.join("\n"));
    });
  }
});
