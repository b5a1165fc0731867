// The page around the game: it loads the game's files with a progress bar, starts the wasm
// module with the options in its address, keeps the data folder in IndexedDB, holds one
// game per browser profile and copy of the page, and keeps the page playable offline and
// cross-origin isolated through its service worker (sw.js) where the host sends no headers.
//
// Address: index.html?script=URL&seed=N&lang=xx&stand-in=NAME&notification-url=URL&
// services-url=URL (each optional; stand-in may repeat), the desktop's options of those
// names. The script is fetched from the same server and run like --script on the desktop.
// stall-ms=N shortens the wait before a download that has stopped counts as failed.
"use strict";

(function () {
  const files = window.targetsixFiles; // written by publish.mjs: {version, js, wasm, data, worker}
  const status = document.getElementById("status");
  const bar = document.getElementById("bar");
  const detail = document.getElementById("detail");
  const retry = document.getElementById("retry");

  // The page's own lines in the ten languages of the game, picked by the browser's language
  // (the game's own texts come later, from its table).
  const texts = {
    en: { loading: "Loading…", failed: "A file of the game did not arrive ({0}). Check the connection and try again.",
      retry: "Try again", lacks: "This browser lacks what the game needs ({0}). A current Chrome, Firefox, Safari or Edge plays it.",
      stopped: "The game stopped with an error ({0}).", otherTab: "Target Six is already open in another tab. Close it to play here.",
      closed: "Target Six has closed. Reload the page to play again." },
    es: { loading: "Cargando…", failed: "Un archivo del juego no ha llegado ({0}). Comprueba la conexión y vuelve a intentarlo.",
      retry: "Reintentar", lacks: "A este navegador le falta lo que el juego necesita ({0}). Un Chrome, Firefox, Safari o Edge actual puede jugarlo.",
      stopped: "El juego se ha detenido por un error ({0}).", otherTab: "Target Six ya está abierto en otra pestaña. Ciérrala para jugar aquí.",
      closed: "Target Six se ha cerrado. Recarga la página para volver a jugar." },
    fr: { loading: "Chargement…", failed: "Un fichier du jeu n'est pas arrivé ({0}). Vérifie la connexion et réessaie.",
      retry: "Réessayer", lacks: "Il manque à ce navigateur ce dont le jeu a besoin ({0}). Un Chrome, Firefox, Safari ou Edge récent le fait tourner.",
      stopped: "Le jeu s'est arrêté sur une erreur ({0}).", otherTab: "Target Six est déjà ouvert dans un autre onglet. Ferme-le pour jouer ici.",
      closed: "Target Six s'est fermé. Recharge la page pour rejouer." },
    pt: { loading: "Carregando…", failed: "Um arquivo do jogo não chegou ({0}). Verifique a conexão e tente de novo.",
      retry: "Tentar de novo", lacks: "Falta a este navegador o que o jogo precisa ({0}). Um Chrome, Firefox, Safari ou Edge atual o executa.",
      stopped: "O jogo parou com um erro ({0}).", otherTab: "Target Six já está aberto em outra aba. Feche-a para jogar aqui.",
      closed: "Target Six foi fechado. Recarregue a página para jogar de novo." },
    it: { loading: "Caricamento…", failed: "Un file del gioco non è arrivato ({0}). Controlla la connessione e riprova.",
      retry: "Riprova", lacks: "A questo browser manca ciò che serve al gioco ({0}). Un Chrome, Firefox, Safari o Edge recente lo fa girare.",
      stopped: "Il gioco si è fermato per un errore ({0}).", otherTab: "Target Six è già aperto in un'altra scheda. Chiudila per giocare qui.",
      closed: "Target Six si è chiuso. Ricarica la pagina per giocare ancora." },
    de: { loading: "Wird geladen…", failed: "Eine Datei des Spiels ist nicht angekommen ({0}). Prüfe die Verbindung und versuche es noch einmal.",
      retry: "Noch einmal", lacks: "Diesem Browser fehlt, was das Spiel braucht ({0}). Ein aktueller Chrome, Firefox, Safari oder Edge spielt es.",
      stopped: "Das Spiel wurde wegen eines Fehlers beendet ({0}).", otherTab: "Target Six ist schon in einem anderen Tab offen. Schließe ihn, um hier zu spielen.",
      closed: "Target Six wurde beendet. Lade die Seite neu, um wieder zu spielen." },
    hu: { loading: "Betöltés…", failed: "A játék egyik fájlja nem érkezett meg ({0}). Ellenőrizd a kapcsolatot, és próbáld újra.",
      retry: "Újra", lacks: "Ebből a böngészőből hiányzik, ami a játékhoz kell ({0}). Egy friss Chrome, Firefox, Safari vagy Edge futtatja.",
      stopped: "A játék hibával leállt ({0}).", otherTab: "A Target Six már nyitva van egy másik lapon. Zárd be, hogy itt játszhass.",
      closed: "A Target Six bezárult. Töltsd újra az oldalt az újabb játékhoz." },
    ca: { loading: "Carregant…", failed: "Un fitxer del joc no ha arribat ({0}). Comprova la connexió i torna-ho a provar.",
      retry: "Torna-ho a provar", lacks: "A aquest navegador li falta el que el joc necessita ({0}). Un Chrome, Firefox, Safari o Edge actual el fa funcionar.",
      stopped: "El joc s'ha aturat per un error ({0}).", otherTab: "Target Six ja és obert en una altra pestanya. Tanca-la per jugar aquí.",
      closed: "Target Six s'ha tancat. Torna a carregar la pàgina per tornar a jugar." },
    ru: { loading: "Загрузка…", failed: "Файл игры не загрузился ({0}). Проверьте соединение и попробуйте снова.",
      retry: "Повторить", lacks: "В этом браузере нет того, что нужно игре ({0}). Подойдёт свежий Chrome, Firefox, Safari или Edge.",
      stopped: "Игра остановилась из-за ошибки ({0}).", otherTab: "Target Six уже открыта в другой вкладке. Закройте её, чтобы играть здесь.",
      closed: "Target Six закрыта. Перезагрузите страницу, чтобы играть снова." },
    nl: { loading: "Laden…", failed: "Een bestand van het spel is niet aangekomen ({0}). Controleer de verbinding en probeer het opnieuw.",
      retry: "Opnieuw", lacks: "Deze browser mist wat het spel nodig heeft ({0}). Een recente Chrome, Firefox, Safari of Edge speelt het.",
      stopped: "Het spel is gestopt door een fout ({0}).", otherTab: "Target Six is al open in een ander tabblad. Sluit het om hier te spelen.",
      closed: "Target Six is gesloten. Herlaad de pagina om opnieuw te spelen." },
  };
  const pageLanguage = (() => {
    const asked = new URLSearchParams(location.search).get("lang");
    for (const tag of [asked, ...(navigator.languages || []), navigator.language]) {
      const code = (tag || "").slice(0, 2).toLowerCase();
      if (texts[code]) return code;
    }
    return "en";
  })();
  document.documentElement.lang = pageLanguage;
  const text = (key, arg = "") => texts[pageLanguage][key].replace("{0}", arg);

  // The loading screen: a line, a bar while bytes arrive, a button when something failed.
  let failed = false;
  function show(line, { progress = null, canRetry = false } = {}) {
    status.hidden = !line;
    detail.textContent = line;
    bar.hidden = progress === null;
    if (progress !== null) {
      const percent = Math.round(progress * 100);
      bar.firstElementChild.style.width = percent + "%";
      bar.setAttribute("aria-valuenow", String(percent));
    }
    retry.hidden = !canRetry;
  }
  function fail(line) {
    failed = true;
    console.error("targetsix: " + line);
    show(line, { canRetry: true });
  }
  retry.textContent = text("retry");
  retry.addEventListener("click", () => location.reload());

  // Where this copy of the page lives: two copies under two paths of one origin keep two
  // data folders (the IndexedDB database is named after the mount point) and two locks.
  const dir = location.pathname.replace(/[^/]*$/, "");
  const DATA = "/data" + dir.replace(/\/$/, ""); // XDG_DATA_HOME: the game keeps targetsix/ under it
  const GENERATION = DATA + "/.generation";
  const LOCK = dir === "/" ? "targetsix-data" : "targetsix-data " + dir;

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
    received: 0, // bytes of the game's files so far, uncompressed
    expected: 0,
    dataFolder: DATA,
    persistAsked: false,
    keptOffline: false, // the game's files are in the service worker's cache
    spoken: [], // the last lines the live region carried, in order (50 at most)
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
  const reducedMotion = window.matchMedia && matchMedia("(prefers-reduced-motion: reduce)");

  const spoken = document.getElementById("spoken");
  const keys = document.getElementById("keys");
  let scriptText = null;
  const loaded = {}; // name -> ArrayBuffer, kept until the service worker's cache has them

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
        show("");
        // One entry of our own in the history, so the back button (a phone's back
        // gesture) reaches the game as its back key instead of leaving the page.
        history.pushState({ targetsix: true }, "");
        addEventListener("popstate", () => {
          if (state.quitting) return;
          Module._ts_back_key();
          history.pushState({ targetsix: true }, "");
        });
        keepOffline();
      },
      scene() { return Module.UTF8ToString(Module._ts_active_scene()); },
      quit() {
        state.quitting = true;
        show(text("closed"));
        history.go(-2); // past our own entry to the page before; nothing when there is none
      },
      // A win: from the first one on, the progress is worth asking the browser to keep
      // through storage pressure (it may grant or refuse without asking the player).
      won() {
        if (state.persistAsked || !navigator.storage || !navigator.storage.persist) return;
        state.persistAsked = true;
        navigator.storage.persist().then((granted) => console.log("targetsix: storage persisted " + granted));
      },
      // What the speech feature says goes to the live region too, for a screen reader.
      announce(line) {
        state.spoken.push(line);
        if (state.spoken.length > 50) state.spoken.shift();
        spoken.textContent = "";
        // A new node each time, so the same line twice is read twice.
        requestAnimationFrame(() => { spoken.textContent = line; });
      },
      languageChanged(code) { document.documentElement.lang = code; },
      // The phone's keyboard for a field: a hidden input holds the focus while the field is
      // edited (a touch screen opens its keyboard only for one), and what is typed there
      // goes to the game. A desktop's keys reach the game as they always do.
      editText(on, numeric) {
        if (!touchScreen) return;
        if (on) {
          keys.inputMode = numeric ? "numeric" : "text";
          keys.value = "";
          keys.focus({ preventScroll: true });
        } else if (document.activeElement === keys) {
          keys.blur();
        }
      },
    }),
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    onAbort: (what) => { if (!state.quitting) fail(text("stopped", String(what))); },
    locateFile: (name) => (name.endsWith(".worker.js") ? workerUrl : name),
    preRun: [function () {
      const ENV = Module.ENV;
      ENV.XDG_DATA_HOME = DATA;
      ENV.XDG_STATE_HOME = "/state";
      ENV.TARGETSIX_RESOURCES = "/resources";
      if (reducedMotion && reducedMotion.matches) ENV.TARGETSIX_REDUCED_MOTION = "1";
      // The system language the game starts in, as LANG gives it on the desktop.
      ENV.LANG = (navigator.language || "en").replace("-", "_") + ".UTF-8";
      const FS = Module.FS;
      FS.mkdirTree(DATA);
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
  let workerUrl = null;

  const touchScreen = navigator.maxTouchPoints > 0 || "ontouchstart" in window;
  keys.addEventListener("input", () => {
    const typed = keys.value;
    keys.value = "";
    if (typed && Module._ts_type_text) {
      const p = Module.allocateUTF8(typed);
      Module._ts_type_text(p);
      Module._free(p);
    }
  });
  // The editing keys, by their index in the game's list (ts_edit_key); the input's key
  // events stop here, or the game would also see them on the window and type twice.
  const editKeys = ["Backspace", "Enter", "Delete", "ArrowLeft", "ArrowRight", "Home", "End", "Escape"];
  for (const type of ["keydown", "keypress", "keyup"]) {
    keys.addEventListener(type, (e) => {
      e.stopPropagation();
      const index = editKeys.indexOf(e.key);
      if (type === "keydown" && index >= 0 && Module._ts_edit_key) {
        e.preventDefault();
        Module._ts_edit_key(index);
      }
    });
  }

  // A file's bytes, with what arrived counted for the bar (uncompressed, as the sizes
  // publish.mjs wrote are). A failure names the file.
  // A download that stalls this long without a byte fails like one that broke, so a dead
  // connection ends in the retry button too.
  const STALL_MS = Number(new URLSearchParams(location.search).get("stall-ms")) || 30000;
  async function download(name, file, onBytes, onResponse = null) {
    const abort = new AbortController();
    let stalled = false;
    let timer = 0;
    const watch = () => {
      clearTimeout(timer);
      timer = setTimeout(() => { stalled = true; abort.abort(); }, STALL_MS);
    };
    const broke = (e) => new Error(file.url + ": " + (stalled ? "no data for " + STALL_MS / 1000 + " s" : e.message));
    watch();
    try {
      let response;
      try {
        response = await fetch(file.url, { signal: abort.signal });
      } catch (e) {
        throw broke(e);
      }
      if (!response.ok) throw new Error(file.url + ": " + response.status);
      if (onResponse) onResponse(response);
      if (!response.body || !response.body.getReader) {
        const whole = await response.arrayBuffer().catch((e) => { throw broke(e); });
        onBytes(whole.byteLength);
        return whole;
      }
      const reader = response.body.getReader();
      const out = new Uint8Array(file.size);
      let at = 0;
      for (;;) {
        const { done, value } = await reader.read().catch((e) => { throw broke(e); });
        if (done) break;
        watch();
        if (at + value.length > out.length) throw new Error(file.url + ": longer than built");
        out.set(value, at);
        at += value.length;
        onBytes(value.length);
      }
      if (at !== file.size) throw new Error(file.url + ": " + at + " of " + file.size + " bytes");
      return out.buffer;
    } finally {
      clearTimeout(timer);
    }
  }

  // What the game cannot do without; the first one missing is named.
  function missingFeature() {
    if (typeof WebAssembly !== "object") return "WebAssembly";
    if (!window.indexedDB) return "IndexedDB";
    if (typeof SharedArrayBuffer !== "function" || !window.crossOriginIsolated) return "SharedArrayBuffer";
    // The solver's lanes are wasm SIMD.
    const simd = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0,
      65, 0, 253, 15, 253, 98, 11]);
    if (!WebAssembly.validate(simd)) return "WebAssembly SIMD";
    return null;
  }

  async function start() {
    const missing = missingFeature();
    if (missing) { fail(text("lacks", missing)); return; }
    const names = ["js", "worker", "wasm", "data"];
    state.expected = names.reduce((sum, n) => sum + files[n].size, 0);
    show(text("loading"), { progress: 0 });
    let shown = 0;
    const onBytes = (n) => {
      state.received += n;
      // A repaint per few percent is enough; a chunk arrives every few kilobytes.
      if (state.received - shown > state.expected / 200 || state.received === state.expected) {
        shown = state.received;
        if (!failed) show(text("loading"), { progress: state.received / state.expected });
      }
    };
    // The module is the bulk: it comes first and compiles while the data arrives. The data
    // starts once nine tenths of the module are in, rather than sharing the connection with
    // all of it, yet early enough that the connection never waits a round trip for it.
    let compiled;
    try {
      const scripts = Promise.all(["js", "worker"].map((n) => download(n, files[n], onBytes)));
      let startData;
      const dataStarted = new Promise((resolve) => { startData = resolve; });
      let wasmBytes = 0;
      // Compiled as it streams in, which also lets the browser keep the compiled code for
      // the next visit; from the bytes after all where it cannot (a host's wrong type).
      let streamed = null;
      const wasm = download("wasm", files.wasm, (n) => {
        onBytes(n);
        wasmBytes += n;
        if (wasmBytes >= files.wasm.size * 0.9) startData();
      }, (response) => {
        if (WebAssembly.compileStreaming) streamed = WebAssembly.compileStreaming(response.clone());
      });
      const data = dataStarted.then(() => download("data", files.data, onBytes));
      data.catch(() => {}); // reported where it is awaited
      wasm.catch(() => startData()); // the data's failure is not hidden behind the module's
      loaded.wasm = await wasm;
      compiled = streamed ? streamed.catch(() => WebAssembly.compile(loaded.wasm)) : WebAssembly.compile(loaded.wasm);
      compiled.catch(() => {}); // reported where it is awaited
      [loaded.js, loaded.worker] = await scripts;
      loaded.data = await data;
    } catch (e) {
      fail(text("failed", e.message));
      return;
    }
    if (failed) return;
    const jsBlob = new Blob([loaded.js], { type: "text/javascript" });
    workerUrl = URL.createObjectURL(new Blob([loaded.worker], { type: "text/javascript" }));
    Module.mainScriptUrlOrBlob = jsBlob; // the solver's threads load the same script
    Module.instantiateWasm = (imports, receiveInstance) => {
      compiled.then((module) => WebAssembly.instantiate(module, imports).then((instance) => receiveInstance(instance, module)))
        .catch((e) => fail(text("stopped", String(e))));
      return {}; // the exports come through receiveInstance
    };
    Module.getPreloadedPackage = () => loaded.data;
    // An error the game's start throws would leave the bar standing: it is the message.
    addEventListener("error", (e) => {
      if (state.firstFrame === null && !failed) fail(text("stopped", e.message));
    });
    const s = document.createElement("script");
    s.src = URL.createObjectURL(jsBlob);
    s.onerror = () => fail(text("failed", files.js.url));
    document.body.appendChild(s);
  }

  // After the first frame: the service worker from now on, and the files this visit
  // downloaded in its cache (it keeps small ones itself), so the next visit needs none
  // of them, online or not.
  function keepOffline() {
    if (!("serviceWorker" in navigator)) return;
    navigator.serviceWorker.register("sw.js").catch((e) => console.warn("targetsix: no service worker: " + e));
    if (!window.caches) return;
    const cacheName = "targetsix " + new URL(".", location.href).href + " " + files.version;
    caches.open(cacheName).then(async (cache) => {
      for (const n of ["js", "worker", "wasm", "data"]) {
        const url = new URL(files[n].url, location.href).href;
        if (!(await cache.match(url))) {
          const type = n === "wasm" ? "application/wasm" : n === "data" ? "application/octet-stream" : "text/javascript";
          await cache.put(url, new Response(loaded[n], { headers: { "Content-Type": type } }));
        }
        delete loaded[n];
      }
      state.keptOffline = true;
      console.log("targetsix: kept for offline play");
    }).catch((e) => console.warn("targetsix: cannot keep the files offline: " + e));
  }

  // A sync in flight when the tab goes away is the browser's to finish; this only makes
  // sure the last request was asked for before the page is hidden.
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden" && state.requested !== state.durable) sync();
  });

  const begin = async () => {
    if (scriptUrl) {
      const r = await fetch(scriptUrl, { cache: "no-store" });
      if (!r.ok) { fail("The script " + scriptUrl + " could not be read."); return; }
      scriptText = await r.text();
    }
    start();
  };
  // Two tabs on one data folder would each pay the daily gift and overwrite each other's
  // coins: the second one waits with a message while the first is open.
  const lockAndBegin = () => {
    if (!navigator.locks) { begin(); return; }
    navigator.locks.request(LOCK, { ifAvailable: true }, (lock) => {
      if (!lock) {
        show(text("otherTab"));
        return navigator.locks.request(LOCK, () => { location.reload(); return new Promise(() => {}); });
      }
      begin();
      return new Promise(() => {}); // held for as long as this page lives
    });
  };

  // A host that sends no isolation headers (most static hosts): the service worker adds
  // them to what it serves, which needs one reload once it controls the page. A flag in
  // the session keeps that to one reload, so a browser that ignores the worker's headers
  // gets the message instead of a loop.
  const RELOADED = "targetsix-isolating " + dir;
  if (!window.crossOriginIsolated && "serviceWorker" in navigator && window.isSecureContext &&
      !sessionStorage.getItem(RELOADED)) {
    show(text("loading"), { progress: 0 });
    navigator.serviceWorker.register("sw.js").then(() => navigator.serviceWorker.ready).then(() => {
      sessionStorage.setItem(RELOADED, "1");
      location.reload();
    }).catch((e) => fail(text("lacks", "service worker: " + e.message)));
    return;
  }
  sessionStorage.removeItem(RELOADED);
  lockAndBegin();
})();
