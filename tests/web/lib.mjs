// What every browser test shares: the page's own server on a free port, Debian's chromium
// headless through puppeteer-core, and the page's hooks (Module.targetsix) read from Node.
import { execFile, spawn } from "node:child_process";
import path from "node:path";
import { after, before } from "node:test";
import { promisify } from "node:util";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceRoot = path.resolve(here, "../..");

export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const DESKTOP = { width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false };

// The static server of `make serve-web`, with the e2e scripts mounted at /scripts/.
// mounts: more folders to serve, {"/prefix": folder}.
export async function startServer(site, mounts = {}) {
  const more = Object.entries(mounts).flatMap(([prefix, dir]) => ["--mount", prefix + "=" + dir]);
  const child = spawn(process.execPath, [path.join(sourceRoot, "web/serve.mjs"), "--root", site, "--port", "0",
    "--mount", "/scripts=" + path.join(sourceRoot, "tests"), ...more], { stdio: ["ignore", "pipe", "inherit"] });
  const url = await new Promise((resolve, reject) => {
    let text = "";
    child.stdout.on("data", (d) => {
      text += d;
      const m = text.match(/serving (http:\/\/\S+)/);
      if (m) resolve(m[1]);
    });
    child.on("exit", (code) => reject(new Error("the server ended with " + code)));
  });
  // A test that throws before it stops the server must not leave it serving.
  const stop = () => child.kill();
  process.once("exit", stop);
  return { url, stop };
}

// python3 -m http.server on a free port of 127.0.0.1: no isolation headers, no compression,
// no cache lifetimes, as most static hosts.
export async function startStaticServer(dir) {
  const child = spawn("/usr/bin/python3", ["-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory", dir, "0"],
    { stdio: ["ignore", "pipe", "pipe"] });
  const url = await new Promise((resolve, reject) => {
    let out = "";
    child.stdout.on("data", (d) => {
      out += d;
      const m = out.match(/port (\d+)/);
      if (m) resolve(`http://127.0.0.1:${m[1]}/`);
    });
    child.on("exit", (code) => reject(new Error("python3 -m http.server ended with " + code)));
  });
  const stop = () => child.kill();
  process.once("exit", stop);
  return { url, stop };
}

export async function launchBrowser() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    // Software GL: the same pixels on every machine, with or without a GPU. The sandbox
    // needs user namespaces, which CI's containers do not give root.
    args: ["--no-sandbox", "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
      "--autoplay-policy=no-user-gesture-required", "--mute-audio"],
  });
}

// A page at the game's address with these query parameters, its console kept in lines.
export async function openGame(browser, base, params = {}, viewport = PHONE, context = null) {
  const page = await (context || browser).newPage();
  await page.emulate({ viewport, userAgent: await browser.userAgent() });
  page.lines = [];
  page.on("console", (m) => page.lines.push(m.text()));
  page.on("pageerror", (e) => page.lines.push("pageerror: " + e.message));
  await page.goto(base + "index.html?" + new URLSearchParams(params).toString());
  return page;
}

export async function waitFor(page, expression, timeoutMs = 60000) {
  await page.waitForFunction(expression, { timeout: timeoutMs, polling: 50 });
}

// Waits for the script in the address to end; throws with the page's console on failure.
// An uncaught error in the page from now on ends the wait at once: the game's frame loop
// does not survive one, so the script would only run into the timeout.
export async function scriptResult(page, timeoutMs = 120000) {
  const ended = waitFor(page, "window.Module && Module.targetsix && Module.targetsix.scriptResult !== null", timeoutMs);
  ended.catch(() => {}); // lost the race to a page error, or the page closed
  let onError;
  const failed = new Promise((resolve, reject) => {
    onError = (e) => reject(new Error("the page threw " + e.message));
    page.once("pageerror", onError);
  });
  try {
    await Promise.race([ended, failed]);
  } catch (e) {
    throw new Error("the script did not end: " + e.message + "\n" + page.lines.join("\n"));
  } finally {
    page.off("pageerror", onError);
  }
  return page.evaluate(() => Module.targetsix.scriptResult);
}

// A file of the page's file system (a screenshot the script wrote), as a Buffer.
export async function readPageFile(page, file) {
  const bytes = await page.evaluate((f) => Array.from(Module.FS.readFile(f)), file);
  return Buffer.from(bytes);
}

// Until every write the game asked to persist is in IndexedDB: only then is closing the
// page the end of a launch rather than a crash in the middle of one.
export async function waitDurable(page, timeoutMs = 30000) {
  await waitFor(page, "Module.targetsix.durable === Module.targetsix.requested", timeoutMs);
}

// The --name value pairs of a test's command line; exits with 2 and the usage when one of
// `required` is missing.
export function options(usage, required) {
  const opt = {};
  const args = process.argv.slice(2);
  for (let i = 0; i < args.length; i += 2) opt[args[i].replace(/^--/, "")] = args[i + 1];
  if (required.some((name) => opt[name] === undefined)) {
    console.error("usage: " + usage);
    process.exit(2);
  }
  return opt;
}

// ImageMagick, for what the tests read from PNG files.
const run = promisify(execFile);

export async function imageInfo(file) {
  const { stdout } = await run("identify", ["-format", "%w %h %k", file]);
  const [width, height, colours] = stdout.trim().split(" ").map(Number);
  return { width, height, colours };
}

// The bounding box of what differs from the colour of the top-left corner (by more than a
// few percent), as {x, y, width, height}.
export async function imageBox(file) {
  const { stdout } = await run("convert", [file, "-fuzz", "3%", "-format", "%@", "info:"]);
  const [width, height, x, y] = stdout.trim().match(/\d+/g).map(Number);
  return { x, y, width, height };
}

// The colour at a pixel, as [r, g, b] in 0..255.
export async function pixelAt(file, x, y) {
  const { stdout } = await run("convert", [file, "-crop", `1x1+${Math.round(x)}+${Math.round(y)}`, "-depth", "8",
    "-format", "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]", "info:"]);
  return stdout.trim().split(" ").map(Number);
}

// Root-mean-square difference of two same-sized pictures, 0 (equal) to 1, with a picture of
// where they differ written to diffFile.
export async function rmse(a, b, diffFile) {
  try {
    const { stderr } = await run("compare", ["-metric", "RMSE", a, b, diffFile]);
    return parseRmse(stderr);
  } catch (e) {
    if (e.code === 1) return parseRmse(e.stderr); // 1: they differ, which is no error here
    throw new Error("compare " + a + " " + b + ": " + (e.stderr || e.message));
  }
}

function parseRmse(text) {
  const m = text.match(/\(([0-9.e+-]+)\)/);
  if (!m) throw new Error("compare printed no difference: " + text);
  return Number(m[1]);
}

// The server and the browser a test file shares (node:test hooks): started before its
// first test, stopped after its last. ready(server, browser) hands them over.
export function sharedBrowser(site, ready, mounts = {}) {
  let server;
  let browser;
  before(async () => {
    server = await startServer(site, mounts);
    browser = await launchBrowser();
    ready(server, browser);
  });
  after(async () => {
    await browser?.close();
    server?.stop();
  });
}

// Runs body(context) in a browser context of its own, a fresh data folder, closed after.
export async function inFreshContext(browser, body) {
  const context = await browser.createBrowserContext();
  try {
    await body(context);
  } finally {
    await context.close();
  }
}
