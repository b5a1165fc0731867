// The page's load on a phone: 390 x 844 at ratio 3 with touch, the CPU slowed 4 x and the
// network at 1.6 Mbps down, 750 kbps up and 150 ms of latency (DevTools' throttling, on the
// page and on its service worker). For each host, a cold visit (a fresh profile) and a warm
// one (the same profile, the page opened again): the time from the address to the game's
// first frame, and the bytes that crossed the network, counted by a proxy in front of the
// server (whatever fetched them: the page, its worker, the browser's cache checks).
//
//   node scripts/bench-web-load.mjs SITE [RUNS]      (part of make bench-web)
import net from "node:net";
import { launchBrowser, PHONE, startServer, startStaticServer } from "../tests/web/lib.mjs";

const THROTTLE = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const CPU_SLOWDOWN = 4;

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

// A TCP proxy on a free port that counts the bytes in both directions.
async function countingProxy(target) {
  const to = new URL(target);
  const counter = { bytes: 0 };
  const server = net.createServer((client) => {
    const upstream = net.connect(Number(to.port), to.hostname);
    client.on("data", (d) => { counter.bytes += d.length; });
    upstream.on("data", (d) => { counter.bytes += d.length; });
    client.pipe(upstream).pipe(client);
    const end = () => { client.destroy(); upstream.destroy(); };
    client.on("error", end);
    upstream.on("error", end);
    client.on("close", end);
    upstream.on("close", end);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, counter, stop: () => server.close() };
}

async function throttle(session) {
  await session.send("Network.enable");
  await session.send("Network.emulateNetworkConditions", THROTTLE);
}

// One visit of a page already set up: ms from the address to the first frame, bytes moved.
async function visit(page, url, counter) {
  counter.bytes = 0;
  const started = Date.now();
  await page.goto(url, { waitUntil: "domcontentloaded", timeout: 120000 });
  await page.waitForFunction("window.Module && Module.targetsix && Module.targetsix.firstFrame !== null",
    { timeout: 120000, polling: 50 });
  const drawn = await page.evaluate(() => performance.timeOrigin + Module.targetsix.firstFrame);
  // What the visit still moves after its first frame (the worker's small files, the copy
  // to its cache) counts too: the figure is the visit's, measured once the page is quiet.
  await page.waitForFunction("window.Module.targetsix.keptOffline === true", { timeout: 120000, polling: 100 })
    .catch(() => {});
  await new Promise((resolve) => setTimeout(resolve, 1500));
  // A host without isolation headers costs one reload once the service worker is in: the
  // drawing document then began well after the address was asked for.
  const origin = await page.evaluate(() => performance.timeOrigin);
  return { ms: drawn - started, bytes: counter.bytes, reloadMs: origin - started > 100 ? origin - started : 0 };
}

export async function benchLoad(site, runs) {
  const hosts = [
    { name: "serve.mjs (brotli, hashed names kept a year)", start: () => startServer(site) },
    { name: "python3 -m http.server (no headers of its own)", start: () => startStaticServer(site) },
  ];
  const browser = await launchBrowser();
  const lines = [];
  const figures = {};
  try {
    for (const host of hosts) {
      const server = await host.start();
      const proxy = await countingProxy(server.url);
      const cold = [];
      const warm = [];
      try {
        for (let i = 0; i < runs; i++) {
          const context = await browser.createBrowserContext();
          context.on("targetcreated", async (t) => {
            if (t.type() === "service_worker") throttle(await t.createCDPSession()).catch(() => {});
          });
          try {
            const page = await context.newPage();
            await page.emulate({ viewport: PHONE, userAgent: await browser.userAgent() });
            const session = await page.createCDPSession();
            await throttle(session);
            await session.send("Emulation.setCPUThrottlingRate", { rate: CPU_SLOWDOWN });
            cold.push(await visit(page, proxy.url + "?lang=en", proxy.counter));
            warm.push(await visit(page, proxy.url + "?lang=en", proxy.counter));
          } finally {
            await context.close();
          }
        }
      } finally {
        proxy.stop();
        server.stop();
      }
      const f = {
        coldMs: median(cold.map((v) => v.ms)), warmMs: median(warm.map((v) => v.ms)),
        coldBytes: median(cold.map((v) => v.bytes)), warmBytes: median(warm.map((v) => v.bytes)),
        reloadMs: median(cold.map((v) => v.reloadMs)),
      };
      figures[host.name] = f;
      lines.push(`  ${host.name}`);
      lines.push(`    cold  first frame ${(f.coldMs / 1000).toFixed(1)} s (target: under 12 s), ` +
        `${(f.coldBytes / 1048576).toFixed(2)} MB moved (target: under 2.5 MB)   runs: ` +
        cold.map((v) => (v.ms / 1000).toFixed(1)).join(" "));
      if (f.reloadMs > 0)
        lines.push(`          of which ${(f.reloadMs / 1000).toFixed(1)} s before the reload that the service worker's isolation takes`);
      lines.push(`    warm  first frame ${(f.warmMs / 1000).toFixed(1)} s (target: under 2 s), ` +
        `${(f.warmBytes / 1024).toFixed(1)} KB moved (target: under 50 KB)   runs: ` +
        warm.map((v) => (v.ms / 1000).toFixed(1)).join(" "));
    }
  } finally {
    await browser.close();
  }
  return { figures, lines };
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [site, runsText] = process.argv.slice(2);
  if (!site) {
    console.error("usage: bench-web-load.mjs SITE [RUNS]");
    process.exit(2);
  }
  const runs = Number(runsText || 3);
  const { lines } = await benchLoad(site, runs);
  console.log(`loading on a phone (390 x 844 x 3, CPU 4 x slower, 1.6 Mbps / 150 ms), median of ${runs}`);
  for (const line of lines) console.log(line);
}
