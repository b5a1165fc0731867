// The page is reloaded, or its tab closed, at random moments while it gives the first-run
// and daily gifts and while it records a win, each time in a fresh browser profile: the
// desktop's kill test, with IndexedDB as the disk. After every interruption the next page
// must have read back at least the generation that was durable just before it, every store
// must pass SQLite's own check, the purse must hold exactly what the stored progress
// earned, and a restart must show that balance and the level reached. A last run to its
// end must have its writes durable within seconds, and pass the same checks.
//
// With the online service (--online, Redis and targetsix-services through their launcher),
// one profile wins the first five levels while its outbox drains to the service, and is
// reloaded or its tab closed at random moments, some aimed at a submission on its way, the
// first right after its account is made. Each launch must read back the same account; at the
// end every level won is on the service exactly once, under that account, and the service's
// total is the game's own.
//
//   node reload.mjs --site SITE --out FOLDER [--seed N] [--online TARGETSIX_ONLINE] [--phases offline,online]
import { execFile, spawn } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { promisify } from "node:util";
import { startServer, launchBrowser, openGame, scriptResult, waitFor, DESKTOP } from "./lib.mjs";

const execFileAsync = promisify(execFile);

const opt = {};
for (let i = 2; i < process.argv.length; i += 2) opt[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
const USAGE = "usage: reload.mjs --site SITE --out FOLDER [--seed N] [--online TARGETSIX_ONLINE] [--phases offline,online]";
if (!opt.site || !opt.out) {
  console.error(USAGE);
  process.exit(2);
}
const phases = (opt.phases || (opt.online ? "offline,online" : "offline")).split(",");
if (phases.includes("online") && !opt.online) {
  console.error(USAGE + "\n(the online phase needs the launcher)");
  process.exit(2);
}
try {
  await execFileAsync("sqlite3", ["-version"]);
} catch {
  console.error("reload.mjs: the stores are checked with the sqlite3 shell (Debian's sqlite3 package)");
  process.exit(2);
}
fs.rmSync(opt.out, { recursive: true, force: true });
const scripts = path.join(opt.out, "scripts");
fs.mkdirSync(scripts, { recursive: true });

const FIRST_RUN_GIFT = 250;
const DAILY_GIFT = 10;
const WIN_REWARD = 10;
const NOW = "2026-12-23T12:00:00";
// Midnight of NOW's day in 100 ns ticks since 0001-01-01, as the daily gift stores it.
const TODAY_TICKS = "639335808000000000";
const STORES = "/data/targetsix";
// Each burst gets at least this many interruptions, and all of them together at least
// AT_LEAST; four rounds at a time take about two and a half minutes, the deadline leaves a
// slow machine room within ctest's timeout.
const PER_BURST = 16;
const AT_LEAST = 40;
const WORKERS = 4;
const DEADLINE_MS = 400000;
// A sync of the data folder takes a few milliseconds, too short to hit at random: a moment
// aimed at a write waits in the page for that write's request from this long before it
// (or gives up after WRITE_WAIT_MS), then lets the sync run up to SYNC_MS before the
// interruption.
const LEAD_MS = 150;
const WRITE_WAIT_MS = 1500;
const SYNC_MS = 10;

const seed = opt.seed !== undefined ? Number(opt.seed) >>> 0 : crypto.randomInt(2 ** 32);
console.log("seed " + seed + " (node reload.mjs ... --seed " + seed + " plans the same moments)");

const BURST = { script: "/scripts/web/scripts/reload-burst.script", seed: "1", lang: "en" };

function served(name, text) {
  fs.writeFileSync(path.join(scripts, name), text);
  return { script: "/out/" + name, seed: "1", lang: "en" };
}
// The first launch after an interruption, on the burst's day, so a gift it still owes is
// that day's; the stores are judged as it found them.
const CHECK = served("check.script", `now ${NOW}\nexpect-scene MainScene\n`);
// The launch after that, on the same day: after four seconds both gifts are stored, every
// coin has landed, and the counter and the level screen show what the store holds.
function restart(coins, level) {
  return served(`restart-${coins}-${level}.script`, `now ${NOW}\nexpect-scene MainScene\nwait 4\n` +
    `expect-text Canvas/PanelCoins/TextCoins ${coins}\ntap Canvas/Modes/ButtonEasy\n` +
    `expect-text Canvas/CanvasLevel/ImageNumber/TextNumLevel ${level}\n`);
}

function address(params) { return "index.html?" + new URLSearchParams(params).toString(); }
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Small and seedable, so a seed replays each round's moment whatever order rounds run in.
function mulberry32(a) {
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Debian's sqlite3 shell on one file: its output, or why it failed.
async function sqlite(file, sql, options = []) {
  try {
    return (await execFileAsync("sqlite3", [...options, file, sql])).stdout.trim();
  } catch (e) {
    return "sqlite3: " + (e.stderr || e.message).trim();
  }
}

// What a store folder copied out of a page holds.
async function readStore(folder) {
  const s = { exists: false, integrity: "", others: {}, movedAside: [] };
  const names = fs.existsSync(folder) ? fs.readdirSync(folder) : [];
  for (const name of names) {
    if (name.includes(".bad-")) s.movedAside.push(name);
    else if (name.endsWith(".sqlite") && name !== "prefs.sqlite")
      s.others[name] = await sqlite(path.join(folder, name), "PRAGMA integrity_check");
  }
  const prefs = path.join(folder, "prefs.sqlite");
  if (!names.includes("prefs.sqlite")) return s;
  s.exists = true;
  s.integrity = (await sqlite(prefs, "PRAGMA integrity_check")).split("\n").join(" ");
  const keys = ["game_coins", "firts_time_coins_1", "LevelNumbers21", "1en", "knownTotal", "dailyCoins"];
  const list = keys.map((k) => `'${k}'`).join(", ");
  const rows = await sqlite(prefs, `SELECT key, value FROM prefs WHERE key IN (${list})`, ["-json"]);
  let values = {};
  try {
    values = Object.fromEntries((rows ? JSON.parse(rows) : []).map((r) => [r.key, r.value]));
  } catch {
    s.integrity += " (values unreadable: " + rows + ")";
  }
  const number = (key) => (values[key] === undefined || values[key] === null ? undefined : Number(values[key]));
  s.coins = number("game_coins");
  s.firstRunFlag = number("firts_time_coins_1");
  s.level = number("LevelNumbers21");
  s.best = number("1en"); // mode 1, English
  s.knownTotal = number("knownTotal");
  s.day = values.dailyCoins === undefined || values.dailyCoins === null ? undefined : String(values.dailyCoins);
  return s;
}

// The purse against the progress: 250 once the first-run flag is stored, 10 for the stored
// day, 10 for the level advanced by the win (its points are well above 2), no hint bought.
// The win's other parts must be there exactly when the advance is.
function judge(s) {
  const v = { coins: s.coins ?? 0, won: (s.level ?? 1) === 2, daily: s.day !== undefined,
    firstRun: s.firstRunFlag === 1 };
  v.earned = (v.firstRun ? FIRST_RUN_GIFT : 0) + (v.daily ? DAILY_GIFT : 0) + (v.won ? WIN_REWARD : 0);
  v.torn = (v.daily && s.day !== TODAY_TICKS) || v.won !== (s.best ?? 0) > 0 || v.won !== (s.knownTotal ?? 0) > 0 ||
    (v.won && s.best !== s.knownTotal);
  return v;
}

function describe(s) {
  if (!s) return "-";
  const text = (x) => (x === undefined ? "-" : String(x));
  return `coins ${text(s.coins)}, first-run flag ${text(s.firstRunFlag)}, day ${text(s.day)}, ` +
    `level ${text(s.level)}, best ${text(s.best)}, known total ${text(s.knownTotal)} (integrity ${s.integrity || "-"}` +
    Object.entries(s.others).map(([n, i]) => `; ${n} ${i}`).join("") +
    (s.movedAside.length ? "; moved aside " + s.movedAside.join(" ") : "") + ")";
}

function isSound(s) {
  return (!s.exists || s.integrity === "ok") && Object.values(s.others).every((i) => i === "ok") &&
    !s.movedAside.length;
}

// Runs in every document of a page: once the page has read IndexedDB back and just before
// the game's main runs (the runtime's onRuntimeInitialized, which the page leaves unset),
// it keeps a copy of the store folder, so what a launch writes at start (the gifts it
// still owes) never hides what it found.
function keepLoadedStores(dir) {
  document.addEventListener("DOMContentLoaded", () => {
    const m = window.Module;
    if (!m) return;
    const own = m.onRuntimeInitialized;
    m.onRuntimeInitialized = function () {
      const FS = m.FS;
      const names = FS.analyzePath(dir).exists ? FS.readdir(dir).filter((n) => n !== "." && n !== "..") : [];
      window.loadedStores = {
        generation: m.targetsix.loadedGeneration,
        files: names.filter((n) => FS.isFile(FS.stat(dir + "/" + n).mode)).map((n) => [n, FS.readFile(dir + "/" + n)]),
      };
      if (own) return own.apply(this, arguments);
    };
  });
}

// A page of the context whose launches keep their loaded stores, at these parameters.
async function openKeeping(context, params) {
  const page = await context.newPage();
  await page.emulate({ viewport: DESKTOP, userAgent: await browser.userAgent() });
  page.lines = [];
  page.on("console", (m) => page.lines.push(m.text()));
  page.on("pageerror", (e) => page.lines.push("pageerror: " + e.message));
  await page.evaluateOnNewDocument(keepLoadedStores, STORES);
  await page.goto(server.url + address(params));
  return page;
}

// The page's store folder copied into folder: as the launch found it, or as it is now.
async function copyStores(page, folder, asLoaded) {
  const got = await page.evaluate((dir, asLoaded) => {
    const FS = Module.FS;
    const names = FS.analyzePath(dir).exists ? FS.readdir(dir).filter((n) => n !== "." && n !== "..") : [];
    const files = asLoaded ? window.loadedStores.files
      : names.filter((n) => FS.isFile(FS.stat(dir + "/" + n).mode)).map((n) => [n, FS.readFile(dir + "/" + n)]);
    return { loaded: Module.targetsix.loadedGeneration, syncErrors: Module.targetsix.syncErrors,
      files: files.map(([n, bytes]) => [n, Array.from(bytes)]) };
  }, STORES, asLoaded);
  fs.mkdirSync(folder, { recursive: true });
  for (const [name, bytes] of got.files) fs.writeFileSync(path.join(folder, name), Buffer.from(bytes));
  return got;
}

const server = await startServer(opt.site, { "/out": scripts });
const browser = await launchBrowser();
const started = Date.now();
let failed = false;

// One run to its end: when each part of the script comes, from the page's load on, and
// when the game asks for a sync.
async function calibrate() {
  const context = await browser.createBrowserContext();
  const page = await openGame(browser, server.url, BURST, DESKTOP, context);
  const t0 = performance.now();
  const cal = { drawn: null, game: null, end: null, writes: [] };
  let requested = 0;
  while (cal.end === null && performance.now() - t0 < 60000) {
    const s = await page.evaluate(() => {
      const t = Module.targetsix;
      const drawn = t.firstFrame !== null;
      return { drawn, scene: drawn ? t.scene() : "", requested: t.requested, ended: t.scriptResult };
    });
    const now = performance.now() - t0;
    if (s.drawn && cal.drawn === null) cal.drawn = now;
    if (s.scene !== "" && s.scene !== "MainScene" && cal.game === null) cal.game = now;
    if (s.requested !== requested) cal.writes.push(now);
    requested = s.requested;
    if (s.ended) {
      if (!s.ended.ok) throw new Error("the burst script failed: " + s.ended.message + "\n" + page.lines.join("\n"));
      cal.end = now;
    }
    await sleep(10);
  }
  await context.close();
  if (cal.end === null || cal.game === null)
    throw new Error("the burst script did not end within a minute:\n" + page.lines.join("\n"));
  return cal;
}

// The stores alone: interruptions during the gifts and the win, each in a fresh profile.
async function offlinePhase() {
  let cal;
  try {
    cal = await calibrate();
  } catch (e) {
    console.log("FAIL calibration: " + e.message);
    await browser.close();
    server.stop();
    process.exit(1);
  }
  console.log(`calibration: first frame at ${cal.drawn.toFixed(0)} ms, the level at ${cal.game.toFixed(0)} ms, ` +
    `the end at ${cal.end.toFixed(0)} ms after the load; writes at ${cal.writes.map((w) => w.toFixed(0)).join(", ")} ms`);

  // Where a moment is measured from (the page's load, its first frame, the level's start),
  // the window after it, and the calibration's writes in that window. A write at an anchor
  // belongs to the window before, which sees it coming; the first frame's writes are the
  // whole script's only.
  const WINDOWS = {
    start: { anchor: "load", from: 0, to: cal.drawn, writes: [] },
    daily: { anchor: "drawn", from: cal.drawn, to: cal.game,
      writes: cal.writes.filter((t) => t > cal.drawn && t <= cal.game) },
    win: { anchor: "game", from: cal.game, to: cal.end, writes: cal.writes.filter((t) => t > cal.game) },
    whole: { anchor: "load", from: 0, to: cal.end, writes: cal.writes },
  };
  // Mostly the two bursts; the start (where the gifts are granted) and anywhere in the
  // script now and then.
  const CYCLE = ["daily", "win", "start", "daily", "win", "whole", "daily", "win"];

  // Half the moments anywhere in the window, half aimed at one of its writes. The start's
  // writes come with the first frame, so its moments are all before it; the whole script's
  // aimed moments take those writes too.
  function plan(round) {
    const rng = mulberry32((seed ^ Math.imul(round + 1, 0x9e3779b9)) >>> 0);
    const target = CYCLE[round % CYCLE.length];
    const w = WINDOWS[target];
    const p = { target, anchor: w.anchor, offset: rng() * (w.to - w.from), aimed: false, lag: 0 };
    if (w.writes.length && rng() < 0.5) {
      p.aimed = true;
      p.offset = Math.max(0, w.writes[Math.floor(rng() * w.writes.length)] - w.from - LEAD_MS);
      p.lag = rng() * SYNC_MS;
    }
    p.closeTab = rng() < 0.25;
    return p;
  }

  // Resolves at the game's next persist request (the page's own runs first), or after the
  // timeout; the page is left as it was.
  function nextWrite(page) {
    return page.evaluate((timeoutMs) => new Promise((resolve) => {
      const t = Module.targetsix;
      const own = t.persist;
      const done = (seen) => {
        t.persist = own;
        resolve(seen);
      };
      t.persist = function () {
        own.apply(this, arguments);
        done(true);
      };
      setTimeout(() => done(false), timeoutMs);
    }), WRITE_WAIT_MS);
  }

  const ANCHORS = {
    load: null,
    drawn: "Module.targetsix.firstFrame !== null",
    game: "Module.targetsix.scriptResult !== null || (Module.targetsix.firstFrame !== null && " +
      "Module.targetsix.scene() !== 'MainScene')",
  };

  const totals = { interruptions: 0, reloads: 0, closedTabs: 0, start: 0, daily: 0, win: 0, elsewhere: 0, inFlight: 0,
    lost: 0, doubled: 0, torn: 0, corrupt: 0, badRestarts: 0 };
  let reported = 0;

  // Records the durable generation (and, when every request is durable, the store as it is
  // on disk), points the tab's address at the check launch, then reloads or closes the tab.
  async function interrupt(context, page, closeTab) {
    const before = await page.evaluate((params, prefs) => {
      const t = window.Module && Module.targetsix;
      const s = { durable: t ? t.durable : 0, requested: t ? t.requested : 0, drawn: !!t && t.firstFrame !== null };
      s.scene = s.drawn ? t.scene() : "";
      s.ended = !!t && t.scriptResult !== null;
      if (s.durable === s.requested && window.Module && Module.FS && Module.FS.analyzePath(prefs).exists)
        s.prefs = Array.from(Module.FS.readFile(prefs));
      history.replaceState(history.state, "", "index.html?" + new URLSearchParams(params).toString());
      return s;
    }, CHECK, STORES + "/prefs.sqlite");
    if (closeTab) {
      await page.close();
      return { before, page: await openKeeping(context, CHECK) };
    }
    await page.reload();
    return { before, page };
  }

  // After an interruption: what the next launch read back, judged; then the restart.
  async function verify(name, page, before, expectWon) {
    const folder = path.join(opt.out, name);
    const problem = [];
    let durableBefore = null;
    if (before.prefs) {
      fs.mkdirSync(path.join(folder, "durable"), { recursive: true });
      fs.writeFileSync(path.join(folder, "durable", "prefs.sqlite"), Buffer.from(before.prefs));
      durableBefore = judge(await readStore(path.join(folder, "durable")));
    }
    await waitFor(page, "window.loadedStores !== undefined", 60000);
    const got = await copyStores(page, path.join(folder, "loaded"), true);
    const loaded = await readStore(path.join(folder, "loaded"));
    const v = judge(loaded);
    const lost = got.loaded < before.durable || v.coins < v.earned ||
      (durableBefore && ((durableBefore.firstRun && !v.firstRun) || (durableBefore.daily && !v.daily) ||
        (durableBefore.won && !v.won) || v.coins < durableBefore.coins));
    const incomplete = expectWon && !(v.won && v.earned === FIRST_RUN_GIFT + DAILY_GIFT + WIN_REWARD);
    if (lost || incomplete) {
      totals.lost++;
      problem.push(incomplete ? "the finished run is not all stored" : "lost");
    }
    if (v.coins > v.earned) { totals.doubled++; problem.push("doubled"); }
    if (v.torn) { totals.torn++; problem.push("torn"); }
    if (!isSound(loaded)) { totals.corrupt++; problem.push("corrupt"); }

    // The next launch completes the gifts not stored yet, and shows every coin.
    const afterRestart = FIRST_RUN_GIFT + DAILY_GIFT + (v.won ? WIN_REWARD : 0);
    await page.goto(server.url + address(restart(afterRestart, v.won ? 2 : 1)));
    let result;
    try {
      result = await scriptResult(page, 60000);
    } catch (e) {
      result = { ok: false, message: "the restart script did not end" };
    }
    await copyStores(page, path.join(folder, "restarted"), false);
    const restarted = await readStore(path.join(folder, "restarted"));
    const r = judge(restarted);
    if (!result.ok || !isSound(restarted) || r.coins !== afterRestart || r.earned !== afterRestart ||
      r.won !== v.won || r.torn) {
      totals.badRestarts++;
      problem.push("bad restart");
    }
    if (problem.length) {
      failed = true;
      if (++reported <= 5 || name === "clean-run")
        console.log(`FAIL ${name} (${problem.join(", ")}): before the interruption durable ${before.durable} of ` +
          `${before.requested} requested, scene ${before.scene || "-"}; the next launch read generation ${got.loaded} ` +
          `(sync errors ${got.syncErrors}): ${describe(loaded)}; ` +
          `the restart: ${result.ok ? "passed" : result.message}, ` +
          `${describe(restarted)}\n  files kept in ${folder}\n  ` + page.lines.slice(-30).join("\n  "));
    } else {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  }

  function count(before, closeTab) {
    totals.interruptions++;
    if (closeTab) totals.closedTabs++;
    else totals.reloads++;
    if (before.durable !== before.requested) totals.inFlight++;
    if (!before.drawn) totals.start++;
    else if (before.ended) totals.elsewhere++;
    else if (before.scene === "MainScene") totals.daily++;
    else if (before.scene === "NumbersGameScene" || before.scene === "FinishNumbersGameScene") totals.win++;
    else totals.elsewhere++;
  }

  async function round(n) {
    const p = plan(n);
    const context = await browser.createBrowserContext();
    let interrupted = false;
    try {
      const page = await openKeeping(context, BURST);
      if (ANCHORS[p.anchor]) await waitFor(page, ANCHORS[p.anchor], 60000);
      await sleep(p.offset);
      if (p.aimed) {
        await nextWrite(page);
        await sleep(p.lag);
      }
      const { before, page: next } = await interrupt(context, page, p.closeTab);
      interrupted = true;
      count(before, p.closeTab);
      await verify(`round-${n}`, next, before, false);
    } catch (e) {
      // After the interruption, a launch that never comes up is a restart gone bad.
      failed = true;
      if (interrupted) totals.badRestarts++;
      console.log(`FAIL round-${n} (${p.target}${p.aimed ? ", aimed at a write" : ""}, ${p.offset.toFixed(0)} ms` +
        `${interrupted ? ", after the interruption" : ""}): ${e.message}`);
    } finally {
      await context.close();
    }
  }

  const enough = () => totals.daily >= PER_BURST && totals.win >= PER_BURST && totals.interruptions >= AT_LEAST;
  let next = 0;
  // Rounds in parallel, each in a profile of its own; the game's clock is the wall clock and
  // the moments are measured from the page's own events, so a busy machine draws fewer
  // frames but keeps the moments.
  await Promise.all(Array.from({ length: WORKERS }, async () => {
    while (!enough() && Date.now() - started < DEADLINE_MS) await round(next++);
  }));

  // A clean run to its end: its last write is on disk within seconds, all of it survives.
  {
    const context = await browser.createBrowserContext();
    try {
      const page = await openKeeping(context, BURST);
      const result = await scriptResult(page, 60000);
      if (!result.ok) throw new Error("the burst script failed: " + result.message + "\n" + page.lines.join("\n"));
      const ended = performance.now();
      try {
        await waitFor(page, "Module.targetsix.durable === Module.targetsix.requested", 5000);
      } catch {
        throw new Error("the last write was not durable 5 s after the script ended: " +
          JSON.stringify(await page.evaluate(() => [Module.targetsix.durable, Module.targetsix.requested])));
      }
      const durable = await page.evaluate(() => Module.targetsix.durable);
      const after = (performance.now() - ended).toFixed(0);
      console.log(`clean run: generation ${durable} durable ${after} ms after the script ended`);
      const { before, page: again } = await interrupt(context, page, false);
      totals.interruptions++;
      totals.reloads++;
      await verify("clean-run", again, before, true);
    } catch (e) {
      failed = true;
      console.log("FAIL clean run: " + e.message);
    } finally {
      await context.close();
    }
  }

  const t = totals;
  const seconds = ((Date.now() - started) / 1000).toFixed(0);
  console.log(`[ figures  ] interruptions ${t.interruptions} (reloads ${t.reloads}, closed tabs ${t.closedTabs}; ` +
    `before the first frame ${t.start}, during the daily burst ${t.daily}, during the win and results burst ${t.win}, ` +
    `elsewhere ${t.elsewhere}; with a write not yet durable ${t.inFlight}); lost ${t.lost}, doubled ${t.doubled}, ` +
    `torn ${t.torn}, corrupt ${t.corrupt}, bad restarts ${t.badRestarts}; ${WORKERS} at a time, ${seconds} s`);
  if (t.daily < PER_BURST || t.win < PER_BURST || t.interruptions < AT_LEAST) {
    failed = true;
    console.log(`FAIL too few interruptions before the deadline: ${PER_BURST} in each burst, ${AT_LEAST} in all`);
  }
}

// ---- With the online service: the outbox drains across reloads ----------------------------

// Redis and targetsix-services through their launcher on free ports of 127.0.0.1, in a
// throwaway folder it removes; stopped by stop(), and at exit should the test end first.
async function startOnline(launcher) {
  const child = spawn(launcher, ["--port", "0"], { stdio: ["ignore", "pipe", "pipe"] });
  let exited = false;
  const ended = new Promise((resolve) => child.on("exit", () => { exited = true; resolve(); }));
  const stop = async () => {
    if (!exited) child.kill("SIGTERM");
    await ended;
  };
  process.once("exit", () => { if (!exited) child.kill("SIGTERM"); });
  let text = "";
  const got = await new Promise((resolve, reject) => {
    const look = (d) => {
      text += d;
      const redis = text.match(/redis (127\.0\.0\.1):(\d+)/);
      const services = text.match(/services (http:\/\/\S+)/);
      if (redis && services) resolve({ redisHost: redis[1], redisPort: redis[2], url: services[1] });
    };
    child.stdout.on("data", look);
    child.stderr.on("data", look);
    child.on("exit", (code) => reject(new Error("targetsix-online ended with " + code + ":\n" + text)));
    setTimeout(() => reject(new Error("targetsix-online did not start within 30 s:\n" + text)), 30000);
  });
  return { ...got, stop };
}

// Between the page and the service: passes every request and answer through as they are
// (preflights included) and notes each submission before the service sees it, so every id
// the service can hold is known with its level, however soon a reload follows it.
async function startRecorder(target) {
  const submissions = new Map(); // id -> level
  const sent = []; // times of the submissions passed on, for moments aimed at the drain
  const upstream = new URL(target);
  const proxy = http.createServer((req, res) => {
    const chunks = [];
    req.on("data", (c) => chunks.push(c));
    req.on("end", () => {
      const body = Buffer.concat(chunks);
      if (req.method === "POST" && req.url === "/v1/submissions") {
        try {
          const s = JSON.parse(body.toString());
          if (!submissions.has(s.id)) submissions.set(s.id, s.level);
          sent.push(performance.now());
        } catch {}
      }
      const headers = { ...req.headers, host: upstream.host };
      const out = http.request({ host: upstream.hostname, port: upstream.port, method: req.method, path: req.url,
        headers }, (answer) => {
        res.writeHead(answer.statusCode, answer.headers);
        answer.pipe(res);
      });
      out.on("error", () => { res.writeHead(502); res.end(); });
      out.end(body);
    });
  });
  await new Promise((resolve) => proxy.listen(0, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${proxy.address().port}`, submissions, sent,
    stop: () => new Promise((resolve) => { proxy.closeAllConnections(); proxy.close(resolve); }) };
}

async function redisCli(online, args) {
  const { stdout } = await execFileAsync("redis-cli", ["-h", online.redisHost, "-p", online.redisPort, "--raw", ...args]);
  return stdout.trim();
}

// The first five levels of the easy list, each won by one line, as the list's own
// solutions give them.
const EASY_WINS = [
  ["Number5", "ButtonMultiplication", "Number2"], // 25 * 8 = 200
  ["Number0", "ButtonAddition", "Number2"], // 100 + 25 = 125
  ["Number0", "ButtonMultiplication", "Number5"], // 75 * 5 = 375
  ["Number1", "ButtonAddition", "Number5"], // 100 + 75 = 175
  ["Number1", "ButtonAddition", "Number2"], // 100 + 50 = 150
];
const ONLINE_DEADLINE_MS = 240000;
const ONLINE_INTERRUPTIONS = 14;

// Plays from level `from` of the easy list to the end of the five.
function winsFrom(from, servicesUrl) {
  let s = `now ${NOW}\nexpect-scene MainScene\nwait 3\ntap Canvas/Modes/ButtonEasy\n`;
  for (let level = from; level <= EASY_WINS.length; level++) {
    const [first, sign, second] = EASY_WINS[level - 1];
    s += `expect-text Canvas/CanvasLevel/ImageNumber/TextNumLevel ${level}\n` +
      "tap Canvas/CanvasLevel/ButtonStart\nwait 3\n" +
      `tap Canvas/CanvasGame/PanelUserNumbers/${first}\ntap Canvas/CanvasGame/PanelSigns/${sign}\n` +
      `tap Canvas/CanvasGame/PanelUserNumbers/${second}\nwait 1.6\nexpect-scene FinishNumbersGameScene\nwait 3\n`;
    if (level < EASY_WINS.length) s += "tap Canvas/PanelButtons/ButtonNext\nexpect-scene NumbersGameScene\n";
  }
  return { ...served(`online-from-${from}.script`, s + "wait 600\n"), "services-url": servicesUrl };
}

// What a launch found in its store: the level reached, the account, the outbox.
async function readOnlineStore(page, folder) {
  await waitFor(page, "window.loadedStores !== undefined", 60000);
  await copyStores(page, folder, true);
  return readOnlineFolder(folder);
}

async function readOnlineFolder(folder) {
  const s = await readStore(folder);
  const prefs = path.join(folder, "prefs.sqlite");
  const outbox = s.exists ? await sqlite(prefs, "SELECT COUNT(*) FROM outbox") : "0";
  let player = "";
  try {
    player = JSON.parse(fs.readFileSync(path.join(folder, "online-account.json"), "utf8")).player || "";
  } catch {}
  return { level: s.level ?? 1, knownTotal: s.knownTotal ?? 0, outbox: Number(outbox), player, sound: isSound(s) };
}

async function onlinePhase() {
  const online = await startOnline(opt.online);
  const recorder = await startRecorder(online.url);
  const figures = { reloads: 0, closedTabs: 0, midDrain: 0, launches: 0, wins: 0, lost: 0, doubled: 0,
    accountsMade: 0, playerChanged: 0 };
  const rng = mulberry32((seed ^ 0x5bd1e995) >>> 0);
  const context = await browser.createBrowserContext();
  const problems = [];
  try {
    let player = ""; // once a launch has logged its account as made or read one back
    let page = await openKeeping(context, winsFrom(1, recorder.url));
    let found = { level: 1, outbox: 0 };
    const phaseStart = Date.now();
    for (let n = 0; Date.now() - phaseStart < ONLINE_DEADLINE_MS; n++) {
      figures.launches++;
      let made = null;
      if (n === 0) {
        // Right after the account is made: the next launch must read it back.
        const until = Date.now() + 60000;
        while (Date.now() < until && !(made = page.lines.join("\n").match(/made the account ([0-9a-f]{32})/)))
          await sleep(2);
        if (!made) throw new Error("no account was made within a minute:\n" + page.lines.join("\n"));
        player = made[1];
        figures.accountsMade++;
      } else if (n < ONLINE_INTERRUPTIONS) {
        await waitFor(page, "Module.targetsix.firstFrame !== null", 60000);
        if (rng() < 0.5 && found.outbox + (EASY_WINS.length + 1 - found.level) > 0) {
          // At a submission on its way: before its answer, or after it, before the entry's
          // removal is lasting.
          const seen = recorder.sent.length;
          const until = Date.now() + 20000;
          while (recorder.sent.length === seen && Date.now() < until) await sleep(1);
          await sleep(rng() * 30);
          figures.midDrain++;
        } else {
          await sleep(rng() * 9000);
        }
      } else {
        break; // the last launch plays to its end and drains the outbox
      }
      const closeTab = rng() < 0.25;
      const check = { ...served("online-check.script", `now ${NOW}\nexpect-scene MainScene\n`),
        "services-url": recorder.url };
      await page.evaluate((params) => {
        history.replaceState(history.state, "", "index.html?" + new URLSearchParams(params).toString());
      }, check);
      if (closeTab) {
        await page.close();
        page = await openKeeping(context, check);
        figures.closedTabs++;
      } else {
        await page.reload();
        figures.reloads++;
      }
      found = await readOnlineStore(page, path.join(opt.out, "online", "launch-" + n));
      if (!found.sound) problems.push(`launch ${n}: the store is damaged`);
      if (found.player !== player) {
        figures.playerChanged++;
        problems.push(`launch ${n}: the account read back is ${found.player || "none"}, not ${player}`);
      }
      if (found.level > EASY_WINS.length) {
        // Every win is in: what is left is the drain.
        await page.goto(server.url + address({ ...served("online-idle.script", `now ${NOW}\nwait 600\n`),
          "services-url": recorder.url }));
      } else {
        await page.goto(server.url + address(winsFrom(found.level, recorder.url)));
      }
    }
    // The last wins come and the outbox empties; then what the store holds is the truth the
    // service must match.
    const until = Date.now() + 150000;
    await waitFor(page, "window.loadedStores !== undefined", 60000);
    for (;;) {
      await copyStores(page, path.join(opt.out, "online", "final"), false);
      const now = await readOnlineFolder(path.join(opt.out, "online", "final"));
      const durable = await page.evaluate(() => Module.targetsix.durable === Module.targetsix.requested);
      if ((now.level > EASY_WINS.length && now.outbox === 0 && durable) || Date.now() > until) {
        found = now;
        break;
      }
      await sleep(250);
    }
    if (found.outbox !== 0) problems.push(`the outbox still holds ${found.outbox} entries at the end`);
    if (found.player !== player) problems.push(`the account at the end is ${found.player}, not ${player}`);
    figures.wins = found.level - 1;
    if (figures.wins !== EASY_WINS.length) problems.push(`${figures.wins} of ${EASY_WINS.length} levels won`);

    // Every win on the service exactly once, under the one account.
    const stored = (await redisCli(online, ["HKEYS", `s:{${player}}`])).split("\n").filter((f) => f && !f.startsWith("a:"));
    const perLevel = new Map();
    for (const id of stored) {
      const level = recorder.submissions.get(id);
      if (level === undefined || level > figures.wins) {
        figures.doubled++;
        problems.push(`the service holds ${id}, which is no win the game kept`);
        continue;
      }
      perLevel.set(level, (perLevel.get(level) || 0) + 1);
    }
    for (let level = 1; level <= figures.wins; level++) {
      const count = perLevel.get(level) || 0;
      if (count === 0) figures.lost++;
      if (count > 1) figures.doubled += count - 1;
    }
    const others = (await redisCli(online, ["KEYS", "s:{*}"])).split("\n").filter((k) => k && k !== `s:{${player}}`);
    for (const key of others) {
      const ids = (await redisCli(online, ["HKEYS", key])).split("\n").filter((f) => f && !f.startsWith("a:"));
      if (ids.length) {
        figures.doubled += ids.length;
        problems.push(`${ids.length} wins under another account, ${key}`);
      }
    }
    const total = await redisCli(online, ["HGET", `p:{${player}}`, "total"]);
    if (total !== String(found.knownTotal))
      problems.push(`the service's total is ${total}, the game's own ${found.knownTotal}`);
    const best = await redisCli(online, ["HGET", `p:{${player}}`, "best:1"]);
    if (best !== String(figures.wins)) problems.push(`the service's best easy level is ${best}`);
    if (figures.lost || figures.doubled) problems.push(`lost ${figures.lost}, doubled ${figures.doubled}`);
  } catch (e) {
    problems.push(e.message);
  } finally {
    await context.close();
    await recorder.stop();
    await online.stop();
  }
  const f = figures;
  console.log(`[ figures  ] online: ${f.launches} launches, reloads ${f.reloads}, closed tabs ${f.closedTabs} ` +
    `(${f.midDrain} aimed at a submission on its way); wins ${f.wins}, submissions sent ${recorder.submissions.size}, ` +
    `lost ${f.lost}, doubled ${f.doubled}; account changed ${f.playerChanged} times`);
  if (problems.length) {
    failed = true;
    for (const p of problems) console.log("FAIL online: " + p);
  }
}

try {
  if (phases.includes("offline")) await offlinePhase();
  if (phases.includes("online")) await onlinePhase();
} catch (e) {
  failed = true;
  console.log("FAIL " + (e.stack || e.message));
} finally {
  await browser.close();
  server.stop();
}
process.exit(failed ? 1 : 0);
