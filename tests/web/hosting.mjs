// The page on the hosts it meets: our own server (compressed, cached, revalidated), a plain
// static server that sends no special headers (python3 -m http.server), a sub-path, two
// copies on one origin; a file that does not arrive ends in a message with a retry button,
// never in a loading line for ever; after one visit the page plays with the server gone.
//
//   node hosting.mjs --site SITE
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { inFreshContext, launchBrowser, openGame, options, startServer, startStaticServer, waitFor } from "./lib.mjs";

const opt = options("hosting.mjs --site SITE", ["site"]);
const site = path.resolve(opt.site);
const index = fs.readFileSync(path.join(site, "index.html"), "utf8");
const listed = JSON.parse(index.match(/targetsixFiles = (\{.*\});/)[1]);
const favicon = index.match(/rel="icon" href="([^"]+)"/)[1];

// A throwaway folder: copies of the site under names of a case's choosing (symbolic links,
// so a copy costs nothing), removed when the file's tests end.
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "targetsix-hosting-"));
function siteCopy(name, { without = null } = {}) {
  const dir = path.join(scratch, name);
  fs.mkdirSync(dir, { recursive: true });
  for (const f of fs.readdirSync(site)) {
    if (without && (f === without || f.startsWith(without + "."))) continue; // and its .br, .gz
    fs.symlinkSync(path.join(site, f), path.join(dir, f));
  }
  return dir;
}

let browser;
const servers = [];
before(async () => { browser = await launchBrowser(); });
after(async () => {
  await browser?.close();
  for (const s of servers) s.stop();
  fs.rmSync(scratch, { recursive: true, force: true });
});
const serve = async (kind, dir) => {
  const s = kind === "static" ? await startStaticServer(dir) : await startServer(dir);
  servers.push(s);
  return s;
};

async function firstFrame(page, what) {
  try {
    await waitFor(page, "window.Module && Module.targetsix && Module.targetsix.firstFrame !== null", 60000);
  } catch (e) {
    const line = await page.evaluate(() => document.getElementById("detail").textContent).catch(() => "?");
    throw new Error(`${what}: no first frame (${line})\n${page.lines.join("\n")}`);
  }
}

describe("each way of serving the page reaches the first frame and can be installed", () => {
  const cases = [
    { why: "serve.mjs at the root", kind: "serve", under: "" },
    { why: "a plain static server at the root (the service worker isolates)", kind: "static", under: "" },
    { why: "a plain static server under a sub-path", kind: "static", under: "games/six/" },
    { why: "serve.mjs under a sub-path", kind: "serve", under: "games/six/" },
  ];
  for (const c of cases) {
    test(c.why, () => inFreshContext(browser, async (context) => {
      const root = path.join(scratch, "serving-" + c.kind);
      if (!fs.existsSync(root)) {
        fs.mkdirSync(root, { recursive: true });
        fs.mkdirSync(path.join(root, "games"), { recursive: true });
        fs.symlinkSync(site, path.join(root, "games", "six"));
        for (const f of fs.readdirSync(site)) fs.symlinkSync(path.join(site, f), path.join(root, f));
      }
      const server = await serve(c.kind, root);
      const page = await openGame(browser, server.url + c.under, { lang: "en" }, undefined, context);
      await firstFrame(page, c.why);
      const seen = await page.evaluate(() => ({ isolated: crossOriginIsolated, data: Module.targetsix.dataFolder,
        received: Module.targetsix.received, expected: Module.targetsix.expected }));
      assert.ok(seen.isolated, "the game's threads need isolation");
      assert.equal(seen.received, seen.expected, "every byte of the game's files counted");
      assert.equal(seen.data, "/data" + ("/" + c.under).replace(/\/$/, ""), "the data folder follows the path");
      assert.equal(await page.evaluate(() => Module.targetsix.scene()), "MainScene");
      // Installable: the manifest and an active service worker, as Chromium judges them (a
      // test's profile is a private one, which alone would keep it from installing).
      await page.waitForFunction(async () => Boolean((await navigator.serviceWorker.getRegistration())?.active),
        { timeout: 30000, polling: 200 });
      const cdp = await page.createCDPSession();
      const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
      assert.deepEqual(installabilityErrors.map((e) => e.errorId).filter((id) => id !== "in-incognito"), []);
      const { url, errors } = await cdp.send("Page.getAppManifest");
      assert.ok(url.endsWith("/" + c.under + "manifest.webmanifest"), url);
      assert.deepEqual(errors, []);
    }));
  }
});

describe("a folder named without its slash is sent to it", () => {
  for (const kind of ["serve", "static"]) {
    test(kind, async () => {
      const root = path.join(scratch, "slash-" + kind);
      fs.mkdirSync(root, { recursive: true });
      if (!fs.existsSync(path.join(root, "six"))) fs.symlinkSync(site, path.join(root, "six"));
      const server = await serve(kind, root);
      const r = await fetch(server.url + "six", { redirect: "manual" });
      assert.equal(r.status, 301);
      assert.match(r.headers.get("location"), /\/six\/$/);
    });
  }
});

describe("serve.mjs sends the copy the browser accepts, and lets the hashed files be kept", async () => {
  let server;
  before(async () => { server = await serve("serve", site); });
  const cases = [
    { why: "brotli where accepted", file: listed.wasm.url, accept: "gzip, deflate, br", encoding: "br" },
    { why: "gzip where brotli is not", file: listed.data.url, accept: "gzip", encoding: "gzip" },
    { why: "brotli refused by q=0", file: listed.js.url, accept: "br;q=0, gzip", encoding: "gzip" },
    { why: "as it is where nothing is accepted", file: listed.wasm.url, accept: "identity", encoding: null },
    { why: "a picture is sent as it is", file: favicon, accept: "br", encoding: null },
  ];
  for (const c of cases) {
    test(c.why, async () => {
      const r = await fetch(server.url + c.file, { headers: { "Accept-Encoding": c.accept } });
      assert.equal(r.status, 200);
      assert.equal(r.headers.get("content-encoding"), c.encoding);
      assert.match(r.headers.get("cache-control"), /immutable/);
      // fetch decodes: what arrives is the file as built, whatever the encoding.
      const bytes = Buffer.from(await r.arrayBuffer());
      assert.ok(bytes.equals(fs.readFileSync(path.join(site, c.file))), "the same bytes as the built file");
    });
  }
  test("the entry page is revalidated by its ETag", async () => {
    const first = await fetch(server.url, { headers: { "Accept-Encoding": "br" } });
    assert.equal(first.headers.get("cache-control"), "no-cache");
    const etag = first.headers.get("etag");
    assert.ok(etag, "an ETag");
    const again = await fetch(server.url, { headers: { "Accept-Encoding": "br", "If-None-Match": etag } });
    assert.equal(again.status, 304);
    const otherEncoding = await fetch(server.url, { headers: { "Accept-Encoding": "identity", "If-None-Match": etag } });
    assert.equal(otherEncoding.status, 200, "an ETag names one encoding's bytes");
  });
});

test("the loading bar grows with the bytes received", () => inFreshContext(browser, async (context) => {
  const server = await serve("serve", site);
  const page = await context.newPage();
  // A slow network, so that the load lasts a few seconds.
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions",
    { offline: false, latency: 50, downloadThroughput: 4e6 / 8, uploadThroughput: 1e6 / 8 });
  const shown = [];
  page.goto(server.url + "?lang=en").catch(() => {});
  for (;;) {
    await new Promise((resolve) => setTimeout(resolve, 200));
    const seen = await page.evaluate(() => ({
      percent: Number(document.getElementById("bar")?.getAttribute("aria-valuenow") ?? -1),
      drawn: Boolean(window.Module?.targetsix?.firstFrame),
    })).catch(() => ({ percent: -1, drawn: false }));
    if (seen.drawn) break;
    if (seen.percent >= 0) shown.push(seen.percent);
    assert.ok(shown.length < 300, "no first frame within a minute");
  }
  const steps = shown.filter((p, i) => i === 0 || p !== shown[i - 1]);
  assert.ok(steps.every((p, i) => i === 0 || p > steps[i - 1]), "it never goes back: " + steps.join(" "));
  assert.ok(steps.filter((p) => p > 0 && p < 100).length >= 3, "it moves while the files arrive: " + steps.join(" "));
}));

describe("a file of the game that does not arrive ends in a message with a retry button", () => {
  const cases = [
    { why: "the game's script", file: listed.js.url },
    { why: "the thread worker", file: listed.worker.url },
    { why: "the wasm module", file: listed.wasm.url },
    { why: "the packed data", file: listed.data.url },
  ];
  for (const c of cases) {
    test(c.why, () => inFreshContext(browser, async (context) => {
      const server = await serve("serve", siteCopy("without-" + c.file, { without: c.file }));
      const page = await openGame(browser, server.url, { lang: "en" }, undefined, context);
      await waitFor(page, "!document.getElementById('retry').hidden", 30000);
      const seen = await page.evaluate(() => ({ line: document.getElementById("detail").textContent,
        lang: document.documentElement.lang, firstFrame: Module.targetsix.firstFrame }));
      assert.match(seen.line, /did not arrive/);
      assert.ok(seen.line.includes(c.file), "the message names the file: " + seen.line);
      assert.equal(seen.firstFrame, null);
      // The button loads again: with the file back in place, the game starts.
      fs.symlinkSync(path.join(site, c.file), path.join(scratch, "without-" + c.file, c.file));
      await page.click("#retry");
      await firstFrame(page, "after the retry");
    }));
  }
});

test("a file that stops arriving half-way ends in the message too", () => inFreshContext(browser, async (context) => {
  // Our server behind one that sends the module's first bytes and then nothing more.
  const upstream = await serve("serve", site);
  const stalling = http.createServer((req, res) => {
    if (req.url.startsWith("/" + listed.wasm.url)) {
      res.writeHead(200, { "Content-Type": "application/wasm", "Content-Length": listed.wasm.size,
        "Cross-Origin-Resource-Policy": "same-origin" });
      res.write(fs.readFileSync(path.join(site, listed.wasm.url)).subarray(0, 65536));
      return; // and never ends
    }
    http.get(new URL(req.url, upstream.url), { headers: req.headers }, (up) => {
      res.writeHead(up.statusCode, up.headers);
      up.pipe(res);
    });
  });
  await new Promise((resolve) => stalling.listen(0, "127.0.0.1", resolve));
  servers.push({ stop: () => { stalling.closeAllConnections(); stalling.close(); } });
  const page = await openGame(browser, `http://127.0.0.1:${stalling.address().port}/`,
    { lang: "en", "stall-ms": "2000" }, undefined, context);
  await waitFor(page, "!document.getElementById('retry').hidden", 30000);
  const line = await page.evaluate(() => document.getElementById("detail").textContent);
  assert.match(line, /did not arrive/);
  assert.ok(line.includes(listed.wasm.url) && line.includes("no data for 2 s"), line);
}));

describe("a browser without what the game needs is told so, in its language", () => {
  const cases = [
    { why: "no WebAssembly, in Spanish", remove: "WebAssembly", lang: "es", says: /le falta.*WebAssembly/ },
    { why: "no IndexedDB, in Russian", remove: "indexedDB", lang: "ru", says: /нет того.*IndexedDB/ },
  ];
  for (const c of cases) {
    test(c.why, () => inFreshContext(browser, async (context) => {
      const server = await serve("serve", site);
      const page = await context.newPage();
      await page.evaluateOnNewDocument((name) => { Object.defineProperty(window, name, { value: undefined }); }, c.remove);
      await page.goto(server.url + "?lang=" + c.lang);
      await waitFor(page, "!document.getElementById('retry').hidden", 30000);
      const seen = await page.evaluate(() => ({ line: document.getElementById("detail").textContent,
        lang: document.documentElement.lang }));
      assert.match(seen.line, c.says);
      assert.equal(seen.lang, c.lang);
    }));
  }
});

// Our server behind a proxy that can be told to answer nothing more (hang), as a network
// that has gone quiet without failing.
async function startHangingProxy(upstream) {
  const proxy = { hang: false };
  const server = http.createServer((req, res) => {
    if (proxy.hang) return; // never answers
    http.get(new URL(req.url, upstream.url), { headers: req.headers }, (up) => {
      res.writeHead(up.statusCode, up.headers);
      up.pipe(res);
    }).on("error", () => res.destroy());
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  proxy.url = `http://127.0.0.1:${server.address().port}/`;
  servers.push({ stop: () => { server.closeAllConnections(); server.close(); } });
  return proxy;
}

describe("after one visit the page plays without the server", () => {
  const cases = [
    { why: "from serve.mjs, gone", kind: "serve", off: "stop" },
    { why: "from a plain static server, gone", kind: "static", off: "stop" },
    { why: "from serve.mjs, answering nothing", kind: "serve", off: "hang" },
  ];
  for (const c of cases) {
    test(c.why, () => inFreshContext(browser, async (context) => {
      const server = await serve(c.kind, site);
      const proxy = c.off === "hang" ? await startHangingProxy(server) : null;
      const page = await openGame(browser, proxy ? proxy.url : server.url, { lang: "en" }, undefined, context);
      await firstFrame(page, "the first visit");
      // Kept: the worker is active and its cache holds the biggest file.
      await page.waitForFunction(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        const name = (await caches.keys()).find((k) => k.endsWith(" " + window.targetsixFiles.version));
        return Boolean(registration && registration.active && name &&
          await (await caches.open(name)).match(new URL(window.targetsixFiles.wasm.url, location.href).href));
      }, { timeout: 30000, polling: 200 });
      if (proxy) proxy.hang = true;
      else server.stop();
      await page.reload({ waitUntil: "domcontentloaded", timeout: 30000 });
      await firstFrame(page, "the visit without a server");
      assert.equal(await page.evaluate(() => Module.targetsix.scene()), "MainScene");
    }));
  }
});

describe("two copies of the page on one origin keep their own progress and their own tab", () => {
  let server;
  before(async () => {
    const root = path.join(scratch, "two-copies");
    fs.mkdirSync(root, { recursive: true });
    for (const name of ["a", "b"]) fs.symlinkSync(site, path.join(root, name));
    server = await serve("static", root);
  });
  test("a second tab of one copy waits; the other copy plays beside it", () => inFreshContext(browser, async (context) => {
    const a = await openGame(browser, server.url + "a/", { lang: "en" }, undefined, context);
    await firstFrame(a, "copy a");
    const a2 = await openGame(browser, server.url + "a/", { lang: "en" }, undefined, context);
    await waitFor(a2, "document.getElementById('detail').textContent.includes('another tab')", 30000);
    const b = await openGame(browser, server.url + "b/", { lang: "en" }, undefined, context);
    await firstFrame(b, "copy b beside copy a");
    const folders = await Promise.all([a, b].map((p) => p.evaluate(() => Module.targetsix.dataFolder)));
    assert.notEqual(folders[0], folders[1]);
    // What one copy stores is not in the other's database.
    await a.evaluate(() => { Module.FS.writeFile(Module.targetsix.dataFolder + "/mark", "a"); Module.targetsix.persist(); });
    await waitFor(a, "Module.targetsix.durable === Module.targetsix.requested");
    await a.close();
    await a2.bringToFront(); // a hidden tab gets no frames
    await waitFor(a2, "Module.targetsix.firstFrame !== null", 60000);
    const seen = await Promise.all([a2, b].map((p) => p.evaluate(() => {
      try { return Module.FS.readFile(Module.targetsix.dataFolder + "/mark", { encoding: "utf8" }); } catch (e) { return null; }
    })));
    assert.deepEqual(seen, ["a", null], "copy a's mark in copy a after the reload, not in copy b");
  }));
});

describe("a new build takes over from the one before", () => {
  test("its worker drops the old cache, its page is served, and it plays offline", () => inFreshContext(browser, async (context) => {
    const dir = siteCopy("update", { without: "index.html" });
    for (const f of ["sw.js", "sw.js.br", "sw.js.gz"]) fs.rmSync(path.join(dir, f), { force: true });
    for (const f of ["index.html", "sw.js"]) fs.copyFileSync(path.join(site, f), path.join(dir, f));
    const server = await serve("serve", dir);
    const page = await openGame(browser, server.url, { lang: "en" }, undefined, context);
    await firstFrame(page, "the first build");
    const kept = async (version) => page.waitForFunction(async (v) => {
      const registration = await navigator.serviceWorker.getRegistration();
      const names = await caches.keys();
      return Boolean(registration?.active && !registration.installing && !registration.waiting &&
        names.length === 1 && names[0].endsWith(" " + v) && window.Module?.targetsix?.keptOffline);
    }, { timeout: 30000, polling: 200 }, version);
    await kept(listed.version);

    // The next build, as publish.mjs would write it: another version in both files.
    const next = "0123456789ab";
    const edit = (file, from, to) => {
      const text = fs.readFileSync(path.join(dir, file), "utf8");
      assert.ok(text.includes(from), `${file} has ${from}`);
      fs.writeFileSync(path.join(dir, file), text.replace(from, to));
    };
    edit("sw.js", JSON.stringify(listed.version), JSON.stringify(next));
    edit("index.html", `"version":"${listed.version}"`, `"version":"${next}"`);
    await page.reload();
    await firstFrame(page, "the next build");
    assert.equal(await page.evaluate(() => window.targetsixFiles.version), next, "the new page, not the kept one");
    await kept(next);

    server.stop();
    await page.reload();
    await firstFrame(page, "the next build without a server");
    assert.equal(await page.evaluate(() => window.targetsixFiles.version), next);
  }));
});
