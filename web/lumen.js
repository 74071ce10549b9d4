// The page around the game: loads lumen-drift.js with a loading bar, fits the canvas to the
// visible viewport, keeps the data folder (/data: saved progress) in IndexedDB, starts sound on
// the first touch, and says so plainly when the browser lacks what the game needs.
//
// Query string, for testing and the stand-in services: ?trace, ?level=N, ?seed=N, ?shot=DEG,
// ?release=T and any number of ?sandbox=NAME=VALUE (as on the desktop command line).
'use strict';
(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');
  const state = { ready: false, storage: 'pending', syncs: 0, syncErrors: 0, lines: [] };
  window.lumen = state;

  function fail(text) {
    $('loading').style.display = 'none';
    const box = $('message');
    box.textContent = text;
    box.style.display = 'block';
  }

  // Shown once, over the game, which goes on underneath.
  let noted = false;
  function noteOnce(text) {
    if (noted) return;
    noted = true;
    const note = $('note');
    note.textContent = text;
    note.style.display = 'block';
    const hide = () => { note.style.display = 'none'; };
    setTimeout(hide, 8000);
    note.addEventListener('pointerdown', hide);
  }
  const kStorageNote = 'Progress cannot be saved in this browser (its storage is full or blocked). ' +
                       'You can play on; progress made now is lost when the page closes.';

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This browser cannot run Lumen Drift: it has no WebAssembly. ' +
         'Open the page in a current Chrome, Firefox, Safari or Edge.');
    return;
  }
  if (typeof SharedArrayBuffer !== 'function' || !window.crossOriginIsolated) {
    fail('Lumen Drift cannot start here: the page must be served with cross-origin isolation ' +
         '(Cross-Origin-Opener-Policy and Cross-Origin-Embedder-Policy headers) so that the ' +
         'game can use its worker threads. scripts/web.sh serves it that way.');
    return;
  }

  // ---- layout: the canvas covers the visible viewport inside the safe area, at device pixels
  const safe = $('safe');
  function layout() {
    const cs = getComputedStyle(safe);
    const l = parseFloat(cs.paddingLeft) || 0, r = parseFloat(cs.paddingRight) || 0;
    const t = parseFloat(cs.paddingTop) || 0, b = parseFloat(cs.paddingBottom) || 0;
    const vv = window.visualViewport;
    const w = Math.max(1, Math.floor((vv ? vv.width : window.innerWidth) - l - r));
    const h = Math.max(1, Math.floor((vv ? vv.height : window.innerHeight) - t - b));
    canvas.style.left = l + 'px';
    canvas.style.top = t + 'px';
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
  }
  layout();
  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);
  if (window.visualViewport) {
    // The game's video layer follows the window's resize event: pass the viewport's on.
    window.visualViewport.addEventListener('resize', () => { layout(); window.dispatchEvent(new Event('resize')); });
  }

  // ---- no page gestures over the game: scroll, pinch, pull-to-refresh, long-press menu
  for (const type of ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'gesturechange']) {
    document.addEventListener(type, (e) => { if (e.cancelable && e.target === canvas) e.preventDefault(); }, { passive: false });
  }
  document.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('selectstart', (e) => e.preventDefault());
  document.addEventListener('dblclick', (e) => e.preventDefault());

  // ---- sound: browsers keep audio suspended until a touch or click
  function resumeAudio() {
    const sdl = window.Module && window.Module.SDL2;
    const ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  for (const type of ['touchend', 'mouseup', 'pointerup', 'keydown', 'click'])
    document.addEventListener(type, resumeAudio, true);

  // ---- arguments from the query string
  const args = ['--data-dir', '/data'];
  const query = new URLSearchParams(location.search);
  for (const [key, value] of query) {
    if (key === 'trace') args.push('--trace');
    else if (['level', 'seed', 'shot', 'release', 'sandbox'].includes(key)) args.push('--' + key, value);
  }

  // ---- the data folder, kept in IndexedDB
  let syncing = false, again = false;
  function sync() {
    if (state.storage !== 'ok') return;
    if (syncing) { again = true; return; }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      state.syncs++;
      if (err) {
        state.syncErrors++;
        console.error('Saved progress could not be written to the browser\'s storage: ' + err);
        Module._lumen_web_storage_failed();
        noteOnce(kStorageNote);
      }
      if (again) { again = false; sync(); }
    });
  }
  function mountData() {
    const FS = Module.FS;
    FS.mkdir('/data');
    let idb = null;
    try { idb = window.indexedDB; } catch (e) { idb = null; }
    if (!idb) {
      state.storage = 'unavailable';
      noteOnce(kStorageNote);
      return;
    }
    FS.mount(Module.IDBFS, {}, '/data');
    Module.addRunDependency('lumen-data');
    FS.syncfs(true, (err) => {
      if (err) {
        console.error('The browser\'s storage cannot be read: ' + err);
        state.storage = 'unavailable';
        noteOnce(kStorageNote);
      } else {
        state.storage = 'ok';
      }
      Module.removeRunDependency('lumen-data');
    });
  }
  // Leaving the page pauses the game as hiding it does (what a paused app saves is saved) and
  // makes a last copy; the game also copies after every frame that wrote to its store.
  window.addEventListener('pagehide', () => { if (Module._lumen_web_page_leaving) Module._lumen_web_page_leaving(); else sync(); });

  // ---- loading bar
  const bar = $('bar').firstElementChild, status = $('status');
  function setStatus(text) {
    const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
    if (m) {
      const frac = Number(m[1]) / Math.max(1, Number(m[2]));
      bar.style.width = Math.round(frac * 100) + '%';
      status.textContent = 'Loading… ' + Math.round(frac * 100) + ' %';
    } else if (text) {
      status.textContent = text.replace('...', '…');
    }
  }
  function waitForFirstFrame() {
    const t = Module._lumen_web_game_time ? Module._lumen_web_game_time() : -1;
    if (t > 0) {
      $('loading').style.display = 'none';
      state.ready = true;
      state.firstFrameAt = performance.now();  // since navigation began
      return;
    }
    requestAnimationFrame(waitForFirstFrame);
  }

  const print = (text) => {
    state.lines.push(text);
    if (state.lines.length > 5000) state.lines.splice(0, 1000);
    console.log(text);
  };
  window.Module = {
    canvas,
    arguments: args,
    preRun: [mountData],
    print,
    printErr: (text) => { state.lines.push(text); console.warn(text); },
    setStatus,
    lumenSync: sync,
    onRuntimeInitialized: () => requestAnimationFrame(waitForFirstFrame),
    onAbort: (what) => fail('Lumen Drift stopped: ' + what + '. Reload the page to play again.'),
    gameTime: () => (Module._lumen_web_game_time ? Module._lumen_web_game_time() : -1),
  };
  window.addEventListener('error', (e) => { if (!state.ready) fail('Lumen Drift could not start: ' + e.message); });

  const script = document.createElement('script');
  script.src = 'lumen-drift.js';
  script.onerror = () => fail('The game\'s files could not be loaded. Check the connection and reload the page.');
  document.body.appendChild(script);
})();
