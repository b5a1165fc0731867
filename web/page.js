// The page around the game: it starts the wasm module with the options in its address,
// keeps the data folder in IndexedDB, and holds one game per browser profile.
//
// Address: index.html?script=URL&seed=N&lang=xx&stand-in=NAME&notification-url=URL&
// services-url=URL (each optional; stand-in may repeat), the desktop's options of those
// names. The script is fetched from the same server and run like --script on the desktop.
"use strict";

(function () {
  const status = document.getElementById("status");
  const say = (text) => { status.textContent = text; status.style.display = text ? "flex" : "none"; };
  const DATA = "/data"; // XDG_DATA_HOME: the game keeps targetsix/ under it
  const GENERATION = DATA + "/.generation";

  // What tests and the benchmark page read: how far the script got, what is on disk.
  const state = {
    loadStart: performance.now(),
    firstFrame: null, // ms since navigation start
    scriptResult: null, // {ok, message} once a script has ended
    requested: 0, // persist requests so far (one per committed transaction)
    durable: 0, // the last request whose sync finished
    loadedGeneration: 0, // what the stored folder said at start
    syncErrors: 0,
    quitting: false,
  };

  // One sync at a time; a request during a sync runs one more afterwards, so the last
  // request always ends on disk. The generation file goes with the folder in the same
  // IndexedDB transaction, so after a reload it tells which request is on disk at least.
  let syncing = false;
  let again = false;
  function sync() {
    if (syncing) { again = true; return; }
    syncing = true;
    again = false;
    const generation = state.requested;
    try {
      Module.FS.writeFile(GENERATION, String(generation));
    } catch (e) { console.error("targetsix: cannot write the generation: " + e); }
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) {
        state.syncErrors++;
        console.error("targetsix: saving to IndexedDB failed: " + err);
      } else {
        state.durable = generation;
        console.log("targetsix: durable " + generation);
        if (Module._ts_data_durable) Module._ts_data_durable(generation);
      }
      if (again || state.requested !== generation) sync();
    });
  }

  const params = new URLSearchParams(location.search);
  const args = [];
  for (const [name, value] of params) {
    if (["seed", "lang", "stand-in", "notification-url", "services-url"].includes(name))
      args.push("--" + name, value);
  }
  const scriptUrl = params.get("script");

  window.Module = {
    canvas: document.getElementById("canvas"),
    arguments: args,
    targetsix: Object.assign(state, {
      persist() { state.requested++; sync(); },
      scriptEnded(ok, message) {
        state.scriptResult = { ok, message };
        console.log("targetsix: " + (ok ? "script passed" : "script failed: " + message));
      },
      firstFrameDrawn() {
        state.firstFrame = performance.now();
        say("");
        // One entry of our own in the history, so the back button (a phone's back
        // gesture) reaches the game as its back key instead of leaving the page.
        history.pushState({ targetsix: true }, "");
        addEventListener("popstate", () => {
          if (state.quitting) return;
          Module._ts_back_key();
          history.pushState({ targetsix: true }, "");
        });
      },
      scene() { return Module.UTF8ToString(Module._ts_active_scene()); },
      quit() {
        state.quitting = true;
        say("Target Six has closed. Reload the page to play again.");
        history.go(-2); // past our own entry to the page before; nothing when there is none
      },
    }),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    preRun: [function () {
      const ENV = Module.ENV;
      ENV.XDG_DATA_HOME = DATA;
      ENV.XDG_STATE_HOME = "/state";
      ENV.TARGETSIX_RESOURCES = "/resources";
      // The system language the game starts in, as LANG gives it on the desktop.
      ENV.LANG = (navigator.language || "en").replace("-", "_") + ".UTF-8";
      const FS = Module.FS;
      FS.mkdir(DATA);
      FS.mount(Module.IDBFS, {}, DATA);
      FS.mkdir("/state");
      Module.addRunDependency("targetsix-data");
      FS.syncfs(true, (err) => {
        if (err) console.error("targetsix: reading IndexedDB failed: " + err);
        try { state.loadedGeneration = Number(new TextDecoder().decode(FS.readFile(GENERATION))) || 0; } catch (e) {}
        state.requested = state.durable = state.loadedGeneration;
        Module.removeRunDependency("targetsix-data");
      });
      if (scriptText !== null) {
        // Named after its address, so a failure message says which script it was.
        const base = scriptUrl.split("?")[0].split("/").pop().replace(/[^A-Za-z0-9._-]/g, "_") || "script";
        FS.mkdir("/scripts");
        FS.writeFile("/scripts/" + base, scriptText);
        Module.arguments.push("--script", "/scripts/" + base);
      }
    }],
  };

  let scriptText = null;
  function start() {
    say("Loading Target Six…");
    const s = document.createElement("script");
    s.src = "targetsix.js";
    s.onerror = () => say("Target Six could not be loaded.");
    document.body.appendChild(s);
  }

  // A sync in flight when the tab goes away is the browser's to finish; this only makes
  // sure the last request was asked for before the page is hidden.
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden" && state.requested !== state.durable) sync();
  });

  if (!window.crossOriginIsolated) {
    say("This page must be served cross-origin isolated (make serve-web does it).");
    return;
  }
  const begin = async () => {
    if (scriptUrl) {
      const r = await fetch(scriptUrl, { cache: "no-store" });
      if (!r.ok) { say("The script " + scriptUrl + " could not be read."); return; }
      scriptText = await r.text();
    }
    start();
  };
  // Two tabs on one data folder would each pay the daily gift and overwrite each other's
  // coins: the second one waits with a message while the first is open.
  if (navigator.locks) {
    navigator.locks.request("targetsix-data", { ifAvailable: true }, (lock) => {
      if (!lock) {
        say("Target Six is already open in another tab. Close it to play here.");
        return navigator.locks.request("targetsix-data", () => { location.reload(); return new Promise(() => {}); });
      }
      begin();
      return new Promise(() => {}); // held for as long as this page lives
    });
  } else {
    begin();
  }
})();
