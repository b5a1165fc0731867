// The benchmark page: the solver's median per dealt puzzle in wasm beside the native
// figure (native.json, written by scripts/bench-web.sh when it has measured one), the time
// from page load to the game's first frame, and the size of the page's files.
"use strict";

(async function () {
  const out = document.getElementById("out");
  const lines = [];
  const show = (line) => { lines.push(line); out.textContent = lines.join("\n"); };
  const result = {};
  window.benchResult = null;

  // The game's first frame, in a frame of its own loaded from scratch.
  const frame = document.getElementById("game");
  const firstFrame = new Promise((resolve) => {
    const poll = () => {
      try {
        const t = frame.contentWindow.Module && frame.contentWindow.Module.targetsix;
        if (t && t.firstFrame !== null) { resolve(t.firstFrame); return; }
      } catch (e) {}
      setTimeout(poll, 10);
    };
    frame.onload = poll;
  });
  frame.src = "index.html?bench=" + Date.now();
  result.firstFrameMs = await firstFrame;
  show("first frame      " + result.firstFrameMs.toFixed(0) + " ms after the page began loading");

  // The game's files as the page lists them (publish.mjs names them by their content).
  const listed = frame.contentWindow.targetsixFiles;
  const page = frame.contentWindow.document.querySelector("script[src]").getAttribute("src");
  const files = ["index.html", page, listed.js.url, listed.wasm.url, listed.data.url, listed.worker.url];
  let bytes = listed.js.size + listed.wasm.size + listed.data.size + listed.worker.size;
  for (const f of ["index.html", page]) {
    const r = await fetch(f, { cache: "no-store" });
    if (r.ok) bytes += (await r.arrayBuffer()).byteLength;
  }
  result.pageBytes = bytes;
  show("page files       " + (bytes / 1048576).toFixed(2) + " MB (" + files.join(", ") + ")");

  show("solver           running 2000 dealt puzzles…");
  const printed = [];
  const module = await SolverBench({ print: (t) => printed.push(t), printErr: (t) => console.warn(t) });
  void module;
  lines.pop();
  for (const line of printed) {
    const [key, value] = line.split(" ");
    result[key] = key === "signature" ? value : Number(value);
  }
  let native = null;
  try {
    const r = await fetch("native.json", { cache: "no-store" });
    if (r.ok) native = await r.json();
  } catch (e) {}
  show("solver in wasm   median " + result.median_us.toFixed(1) + " us per puzzle, worst " +
       result.worst_us.toFixed(1) + " us, offers " + result.offers +
       ", signature " + result.signature);
  if (native) {
    result.nativeMedianUs = native.median_us;
    show("solver native    median " + native.median_us.toFixed(1) + " us per puzzle (" + native.source + ")");
    show("ratio            " + (result.median_us / native.median_us).toFixed(2) + " x native");
  } else {
    show("solver native    not measured here (scripts/bench-web.sh measures it)");
  }
  window.benchResult = result;
})();
