#!/usr/bin/env node
// Lays out the page for any static host: every file but the entry page, the manifest and
// the service worker gets its content's hash in its name, so a host may keep it for ever;
// each compressible file gets brotli and gzip copies beside it (.br, .gz) for a server that
// picks one by Accept-Encoding; index.html learns the names and the uncompressed sizes (the
// loading bar counts against them); sw.js learns the version and what to keep offline.
//
//   node web/publish.mjs --game DIR --page DIR --icons DIR --site DIR
//
// --game holds emscripten's output (targetsix.js, .wasm, .data, .worker.js); --page the
// page's sources (index.html, page.js, sw.js); --icons the art tool's hicolor tree.
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

const opt = {};
const args = process.argv.slice(2);
for (let i = 0; i < args.length; i += 2) opt[args[i].replace(/^--/, "")] = args[i + 1];
for (const name of ["game", "page", "icons", "site"]) {
  if (!opt[name]) {
    console.error("usage: publish.mjs --game DIR --page DIR --icons DIR --site DIR");
    process.exit(2);
  }
}
fs.mkdirSync(opt.site, { recursive: true });

const hashOf = (bytes) => crypto.createHash("sha256").update(bytes).digest("hex").slice(0, 12);
// Names this script writes with a hash in them, so that older builds' copies can go.
const hashed = /^(targetsix|page|icon-\d+)\.[0-9a-f]{12}\.[a-z.]+$/;
const compressible = /\.(js|wasm|data|html|json|webmanifest|txt)$/;

const written = new Set();
function write(name, bytes) {
  const file = path.join(opt.site, name);
  // An unchanged file keeps its time, so a server's Last-Modified stays as it was.
  if (!fs.existsSync(file) || !bytes.equals(fs.readFileSync(file))) fs.writeFileSync(file, bytes);
  written.add(name);
  if (!compressible.test(name) || bytes.length < 1024) return;
  for (const [ext, compress] of [
    [".br", (b) => zlib.brotliCompressSync(b, { params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: b.length } })],
    [".gz", (b) => zlib.gzipSync(b, { level: 9 })],
  ]) {
    const copy = file + ext;
    // A hashed name says the content: its copies need making once.
    if (!(hashed.test(name) && fs.existsSync(copy))) fs.writeFileSync(copy, compress(bytes));
    written.add(name + ext);
  }
}
function publishHashed(source, base, ext) {
  const bytes = fs.readFileSync(source);
  const name = `${base}.${hashOf(bytes)}${ext}`;
  write(name, bytes);
  return { url: name, size: bytes.length };
}

const files = {
  js: publishHashed(path.join(opt.game, "targetsix.js"), "targetsix", ".js"),
  wasm: publishHashed(path.join(opt.game, "targetsix.wasm"), "targetsix", ".wasm"),
  data: publishHashed(path.join(opt.game, "targetsix.data"), "targetsix", ".data"),
  worker: publishHashed(path.join(opt.game, "targetsix.worker.js"), "targetsix", ".worker.js"),
};
const page = publishHashed(path.join(opt.page, "page.js"), "page", ".js");
const icon = (side) => {
  const dir = path.join(opt.icons, "hicolor", `${side}x${side}`, "apps");
  return { ...publishHashed(path.join(dir, fs.readdirSync(dir)[0]), `icon-${side}`, ".png"), side };
};
const favicon = icon(32);
const icons = [icon(256), icon(512)];

const manifest = {
  name: "Target Six",
  short_name: "Target Six",
  description: "Reach the target number with six numbers and four operations.",
  start_url: "./",
  scope: "./",
  display: "standalone",
  orientation: "portrait",
  background_color: "#2d2d2d",
  theme_color: "#2d2d2d",
  icons: icons.map((i) => ({ src: i.url, sizes: `${i.side}x${i.side}`, type: "image/png", purpose: "any" })),
};
write("manifest.webmanifest", Buffer.from(JSON.stringify(manifest, null, 2) + "\n"));

// The version is the hash of everything the worker keeps, so a new build is a new worker.
const keep = ["./", page.url, files.js.url, files.wasm.url, files.data.url, files.worker.url,
  "manifest.webmanifest", favicon.url, ...icons.map((i) => i.url)];
const indexTemplate = fs.readFileSync(path.join(opt.page, "index.html"), "utf8");
const version = hashOf(Buffer.from(JSON.stringify({ keep, indexTemplate })));
const index = indexTemplate
  .replace("@FAVICON@", favicon.url)
  .replace("@PAGE@", page.url)
  .replace("@FILES@", JSON.stringify({ version, ...files }));
for (const placeholder of index.match(/@[A-Z]+@/g) || []) {
  console.error(`publish: ${placeholder} is left in index.html`);
  process.exit(1);
}
write("index.html", Buffer.from(index));
const sw = fs.readFileSync(path.join(opt.page, "sw.js"), "utf8")
  .replace('"@VERSION@"', JSON.stringify(version))
  .replace('["@KEEP@"]', JSON.stringify(keep));
write("sw.js", Buffer.from(sw));

// The names the page had before its files were hashed.
for (const old of ["targetsix.js", "targetsix.wasm", "targetsix.data", "targetsix.worker.js", "page.js", "icon.png"])
  fs.rmSync(path.join(opt.site, old), { force: true });
for (const name of fs.readdirSync(opt.site)) {
  const base = name.replace(/\.(br|gz)$/, "");
  if (hashed.test(base) && !written.has(name)) fs.rmSync(path.join(opt.site, name));
}
const total = (ext) => Object.values(files).reduce((sum, f) => {
  const copy = path.join(opt.site, f.url + ext);
  return sum + (fs.existsSync(copy) ? fs.statSync(copy).size : f.size);
}, 0);
console.log(`page ${version}: ${(total("") / 1048576).toFixed(2)} MB, ${(total(".br") / 1048576).toFixed(2)} MB as brotli`);
