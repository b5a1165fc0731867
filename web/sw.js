// The page's service worker: it keeps the game's files for offline play and adds the
// cross-origin isolation headers the game's threads need to what it serves, so a host that
// sends no headers of its own (most static hosts) still runs the game.
//
// publish.mjs writes the version (a hash of what is kept) and the list of files: a new
// build is a new worker, which takes over at once and drops the cache of the one before.
// Files with a hash in their name never change, so they are served from the cache first;
// the entry page comes from the network first, so a new build is seen on the next visit,
// and from the cache when the network fails or keeps it waiting.
"use strict";

const VERSION = "@VERSION@";
const KEEP = ["@KEEP@"];
// One origin may hold several copies of the page under several paths: each worker keeps
// and drops only its own copy's caches.
const SCOPE = self.registration.scope;
const PREFIX = "targetsix " + SCOPE + " ";
const CACHE = PREFIX + VERSION;
const ENTRY = new URL("./", SCOPE).href;
const kept = new Set(KEEP.map((f) => new URL(f, SCOPE).href));
// The big files the page puts in the cache itself after its first frame (page.js), so a
// first visit downloads them once: the worker fetches only the small ones here.
const big = /\.(wasm|data|js)$/;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(KEEP.filter((f) => f === "./" || !big.test(f) || f.startsWith("page."))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The same response with the isolation headers beside its own.
function isolated(response) {
  if (response.type === "opaque" || response.type === "opaqueredirect" || response.status === 0) return response;
  const headers = new Headers(response.headers);
  headers.set("Cross-Origin-Opener-Policy", "same-origin");
  headers.set("Cross-Origin-Embedder-Policy", "require-corp");
  headers.set("Cross-Origin-Resource-Policy", "same-origin");
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

async function fromCacheFirst(request, url) {
  const cache = await caches.open(CACHE);
  const hit = await cache.match(url);
  if (hit) return hit;
  const response = await fetch(request);
  if (response.ok) await cache.put(url, response.clone());
  return response;
}

// A network that answers nothing (a train's tunnel) must not hold the game back: past this
// wait the kept page is served, and the network's answer still refreshes the cache.
const NETWORK_WAIT_MS = 4000;

async function fromNetworkFirst(request) {
  const cache = await caches.open(CACHE);
  const network = fetch(request).then(async (response) => {
    if (response.ok) await cache.put(ENTRY, response.clone());
    return response;
  });
  network.catch(() => {}); // a failure after the kept page was served is no one's to hear
  const hit = await cache.match(ENTRY);
  if (!hit) return network;
  const late = new Promise((resolve) => setTimeout(() => resolve(null), NETWORK_WAIT_MS));
  try {
    return (await Promise.race([network, late])) || hit;
  } catch (e) {
    return hit;
  }
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin || !url.href.startsWith(SCOPE)) return;
  const bare = url.origin + url.pathname; // the query is for the game (script, seed, lang)
  if (request.mode === "navigate" && (bare === ENTRY || bare === ENTRY + "index.html")) {
    event.respondWith(fromNetworkFirst(request).then(isolated));
  } else if (kept.has(bare)) {
    event.respondWith(fromCacheFirst(request, bare).then(isolated));
  } else {
    event.respondWith(fetch(request).then(isolated));
  }
});
