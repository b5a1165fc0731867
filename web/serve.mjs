#!/usr/bin/env node
// The page's static server: only on 127.0.0.1, with the cross-origin isolation the wasm
// threads need (COOP/COEP) and the MIME types the browser insists on. A file with a content
// hash in its name (publish.mjs) may be kept for a year; every other one is revalidated by
// its ETag. Where publish.mjs wrote a .br or .gz copy, the one the browser accepts is sent.
//
//   node web/serve.mjs --root build-web/site [--port 8080] [--mount /prefix=folder ...]
//
// --port 0 picks a free port; the first line printed is "serving http://127.0.0.1:PORT/".
// A mount serves another folder under a prefix (the tests serve their scripts that way).
import http from "node:http";
import fs from "node:fs";
import path from "node:path";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".json": "application/json",
  ".png": "image/png", ".txt": "text/plain; charset=utf-8", ".script": "text/plain; charset=utf-8",
  ".webmanifest": "application/manifest+json",
};
const hashedName = /\.[0-9a-f]{12}\.[a-z.]+$/;

const args = process.argv.slice(2);
let root = null;
let port = 8080;
const mounts = [];
for (let i = 0; i < args.length; i++) {
  const a = args[i];
  const value = args[++i];
  if (value === undefined) { console.error(`serve: ${a} needs a value`); process.exit(2); }
  if (a === "--root") root = path.resolve(value);
  else if (a === "--port") port = Number(value);
  else if (a === "--mount") {
    const eq = value.indexOf("=");
    if (!value.startsWith("/") || eq < 2) { console.error("serve: --mount /prefix=folder"); process.exit(2); }
    mounts.push({ prefix: value.slice(0, eq).replace(/\/+$/, "") + "/", dir: path.resolve(value.slice(eq + 1)) });
  } else { console.error(`serve: unknown option ${a}`); process.exit(2); }
}
if (!root || !Number.isInteger(port) || port < 0 || port > 65535) {
  console.error("usage: serve.mjs --root FOLDER [--port N] [--mount /prefix=FOLDER]");
  process.exit(2);
}

// The file a request names, never outside its folder: the path is decoded once, normalised
// and checked to stay below the folder it is served from.
function resolve(urlPath) {
  let decoded;
  try { decoded = decodeURIComponent(urlPath); } catch { return null; }
  if (decoded.includes("\0")) return null;
  let dir = root;
  let rest = decoded;
  for (const m of mounts) {
    if (decoded.startsWith(m.prefix)) { dir = m.dir; rest = decoded.slice(m.prefix.length - 1); break; }
  }
  const file = path.normalize(path.join(dir, rest));
  if (file !== dir && !file.startsWith(dir + path.sep)) return null;
  return file;
}

// The encodings of a request's Accept-Encoding that are not refused (q=0), by name.
function accepted(header) {
  const out = new Set();
  for (const part of String(header || "").split(",")) {
    const [name, ...rest] = part.trim().toLowerCase().split(";");
    const q = rest.map((r) => r.trim()).find((r) => r.startsWith("q="));
    if (name && !(q && Number(q.slice(2)) === 0)) out.add(name);
  }
  return out;
}

const statFile = (file) => new Promise((resolve) => fs.stat(file, (err, st) => resolve(err ? null : st)));

const server = http.createServer(async (req, res) => {
  const headers = {
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Embedder-Policy": "require-corp",
    "Cross-Origin-Resource-Policy": "same-origin",
    "X-Content-Type-Options": "nosniff",
  };
  if (req.method !== "GET" && req.method !== "HEAD") {
    res.writeHead(405, { ...headers, Allow: "GET, HEAD" });
    res.end();
    return;
  }
  const url = new URL(req.url, "http://127.0.0.1");
  let file = resolve(url.pathname);
  let st = file ? await statFile(file) : null;
  // A folder named without its slash: the page's relative addresses need the slash.
  if (st && st.isDirectory() && !url.pathname.endsWith("/")) {
    res.writeHead(301, { ...headers, Location: url.pathname + "/" + url.search });
    res.end();
    return;
  }
  if (st && st.isDirectory()) {
    file = path.join(file, "index.html");
    st = await statFile(file);
  }
  if (!file || !st || !st.isFile()) {
    res.writeHead(404, { ...headers, "Content-Type": "text/plain", "Cache-Control": "no-cache" });
    res.end("not found\n");
    return;
  }
  const type = types[path.extname(file)] || "application/octet-stream";
  const encodings = accepted(req.headers["accept-encoding"]);
  let sent = file;
  let encoding = null;
  for (const [name, ext] of [["br", ".br"], ["gzip", ".gz"]]) {
    if (!encodings.has(name)) continue;
    const copy = await statFile(file + ext);
    if (copy && copy.isFile()) { sent = file + ext; encoding = name; st = copy; break; }
  }
  const etag = `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}${encoding ? "-" + encoding : ""}"`;
  const cache = hashedName.test(file) ? "public, max-age=31536000, immutable" : "no-cache";
  const common = { ...headers, "Cache-Control": cache, ETag: etag, "Last-Modified": st.mtime.toUTCString(),
    Vary: "Accept-Encoding" };
  const match = String(req.headers["if-none-match"] || "").split(",").map((t) => t.trim().replace(/^W\//, ""));
  if (match.includes(etag)) {
    res.writeHead(304, common);
    res.end();
    return;
  }
  res.writeHead(200, {
    ...common,
    "Content-Type": type,
    "Content-Length": st.size,
    ...(encoding ? { "Content-Encoding": encoding } : {}),
  });
  if (req.method === "HEAD") { res.end(); return; }
  fs.createReadStream(sent).pipe(res);
});
server.listen(port, "127.0.0.1", () => {
  console.log(`serving http://127.0.0.1:${server.address().port}/`);
});
