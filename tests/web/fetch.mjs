// The page's web requests go through the browser's fetch with the desktop's rules: the
// notification service (targetsix-notify, another origin) is read across origins and its
// message shows on the next load; an answer over the size cap is refused whole and shows
// nothing; a service that is down changes nothing.
//
//   node fetch.mjs --site SITE --notify TARGETSIX_NOTIFY --out FOLDER
import { spawn } from "node:child_process";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { DESKTOP, inFreshContext, openGame, scriptResult, sharedBrowser, waitFor } from "./lib.mjs";

const opt = {};
for (let i = 2; i < process.argv.length; i += 2) opt[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
if (!opt.site || !opt.notify || !opt.out) {
  console.error("usage: fetch.mjs --site SITE --notify TARGETSIX_NOTIFY --out FOLDER");
  process.exit(2);
}
fs.rmSync(opt.out, { recursive: true, force: true });
const scripts = path.join(opt.out, "scripts");
fs.mkdirSync(scripts, { recursive: true });

const DIALOG = "CanvasDialogs/DialogNotification/Body";
const MESSAGE = DIALOG + "/ImageBackground/PanelVertical/TextMessage";
const NOW = "now 2026-12-23T12:00:00\nframes 1\n";

// targetsix-notify on a free port over a records file of one message for any app.
async function startNotify() {
  const records = path.join(opt.out, "records.tsv");
  fs.writeFileSync(records, "*\t*\t*\t*\tm1\t5\tcom.targetsix.game\tHello from the service\t\n");
  const child = spawn(opt.notify, ["--records", records, "--port", "0"], { stdio: ["ignore", "pipe", "inherit"] });
  const url = await new Promise((resolve, reject) => {
    let text = "";
    child.stdout.on("data", (d) => {
      text += d;
      const m = text.match(/listening on (http:\/\/\S+)/);
      if (m) resolve(m[1]);
    });
    child.on("exit", (code) => reject(new Error("targetsix-notify ended with " + code)));
  });
  return { url: url + "/notification", stop: () => child.kill() };
}

// The fixtures the static server hands out as a "service": a body one byte over the cap
// and a garbage one, at the path the game asks for.
const fixtures = path.join(opt.out, "fixtures");
fs.mkdirSync(path.join(fixtures, "big"), { recursive: true });
fs.writeFileSync(path.join(fixtures, "big", "notification"), Buffer.alloc(4 * 1024 * 1024 + 1, 0x61));

let notify;
let server;
let browser;
before(async () => {
  notify = await startNotify();
});
after(() => notify?.stop());
sharedBrowser(opt.site, (s, b) => {
  server = s;
  browser = b;
}, { "/fixtures": fixtures, "/out": scripts });

async function load(context, name, steps, url) {
  fs.writeFileSync(path.join(scripts, name + ".script"), NOW + steps + "wait 2\n");
  const page = await openGame(browser, server.url,
    { script: "/out/" + name + ".script", lang: "en", "notification-url": url }, DESKTOP, context);
  const r = await scriptResult(page);
  const log = page.lines.join("\n");
  assert.ok(r.ok, name + ": " + r.message + "\n" + log);
  await waitFor(page, "Module.targetsix.durable === Module.targetsix.requested", 10000);
  await page.close();
  return log;
}

test("a message from another origin shows on the next load", () => inFreshContext(browser, async (context) => {
  // The first load stores the answer; the fetch is over well within its two seconds.
  await load(context, "first", "expect-inactive " + DIALOG + "\n", notify.url);
  await load(context, "second", "expect-active " + DIALOG + "\nexpect-text " + MESSAGE + " Hello from the service\n",
    notify.url);
}));

test("an answer over the size cap shows nothing, and says why", () => inFreshContext(browser, async (context) => {
  const url = server.url + "fixtures/big/notification";
  const log = await load(context, "big-first", "expect-inactive " + DIALOG + "\n", url);
  assert.match(log, /larger than 4194304 bytes/, log);
  await load(context, "big-second", "expect-inactive " + DIALOG + "\n", url);
}));

test("a service that is down changes nothing", () => inFreshContext(browser, async (context) => {
  notify.stop();
  const log = await load(context, "down", "expect-inactive " + DIALOG + "\n", notify.url);
  assert.match(log, /DialogN: the notification service did not answer/, log);
}));
