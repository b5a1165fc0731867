// How ctest starts a browser test:
//
//   node run.mjs TEST.mjs --site SITE [--name value ...]
//
// It first checks what a fresh checkout lacks, so that a missing page or package fails with
// what to do rather than passing or failing on a stack trace, then runs TEST.mjs with the
// remaining arguments as its own.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const [test, ...rest] = process.argv.slice(2);
const site = rest[rest.indexOf("--site") + 1];
if (!test || !rest.includes("--site") || !site) {
  console.error("usage: run.mjs TEST.mjs --site SITE [--name value ...]");
  process.exit(2);
}

// The game's files are named by their content (web/publish.mjs): index.html lists them.
const listed = () => {
  try {
    const index = fs.readFileSync(path.join(site, "index.html"), "utf8");
    return Object.values(JSON.parse(index.match(/targetsixFiles = (\{.*\});/)[1])).filter((f) => f.url).map((f) => f.url);
  } catch {
    return ["the game's files listed in index.html"];
  }
};
const missing = ["index.html", "sw.js", "manifest.webmanifest", ...listed()]
  .filter((file) => !fs.existsSync(path.join(site, file)));
if (missing.length) {
  console.error(`the browser build is missing in ${site} (${missing.join(", ")}): run make web`);
  process.exit(1);
}
if (!fs.existsSync(path.join(here, "node_modules/puppeteer-core/package.json"))) {
  console.error(`puppeteer-core is missing in ${here}/node_modules: run make web-test-deps (npm ci there)`);
  process.exit(1);
}
if (!fs.existsSync(process.env.CHROMIUM || "/usr/bin/chromium")) {
  console.error("chromium is missing: install the Debian package chromium");
  process.exit(1);
}

process.argv.splice(2, 1);
await import(pathToFileURL(path.resolve(here, test)).href);
