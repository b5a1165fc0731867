#!/usr/bin/env node
// The page's static server: only on 127.0.0.1, with the cross-origin isolation the wasm
// threads need (COOP/COEP) and the MIME types the browser insists on.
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
};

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

const server = http.createServer((req, res) => {
  const headers = {
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Embedder-Policy": "require-corp",
    "Cross-Origin-Resource-Policy": "same-origin",
    "Cache-Control": "no-cache",
    "X-Content-Type-Options": "nosniff",
  };
  if (req.method !== "GET" && req.method !== "HEAD") {
    res.writeHead(405, { ...headers, Allow: "GET, HEAD" });
    res.end();
    return;
  }
  const url = new URL(req.url, "http://127.0.0.1");
  let file = resolve(url.pathname);
  if (file && url.pathname.endsWith("/")) file = path.join(file, "index.html");
  fs.stat(file || "", (err, st) => {
    if (!file || err || !st.isFile()) {
      res.writeHead(404, { ...headers, "Content-Type": "text/plain" });
      res.end("not found\n");
      return;
    }
    res.writeHead(200, {
      ...headers,
      "Content-Type": types[path.extname(file)] || "application/octet-stream",
      "Content-Length": st.size,
    });
    if (req.method === "HEAD") { res.end(); return; }
    fs.createReadStream(file).pipe(res);
  });
});
server.listen(port, "127.0.0.1", () => {
  console.log(`serving http://127.0.0.1:${server.address().port}/`);
});
