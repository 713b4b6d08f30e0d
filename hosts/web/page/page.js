// The page's own script (index.html loads it before the game's loader; no inline script, so the
// page runs under `script-src 'self' 'wasm-unsafe-eval'`): the test hooks, the toast that tells
// a parent what the game cannot say, and the loader's set-up (the first packs, the driver script
// and the activity's addresses in the page's file system before main runs; the writable
// directory comes back from IndexedDB through the engine's storage library).
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('canvas');
  const toast = document.getElementById('notice');
  const script = params.get('script');

  // Test hooks: the browser tests read these (docs/web.md).
  window.mandaporaTest = {
    status: 'loading',
    frames: 0,
    soundsStarted: [],
    notices: [],
    runningScene() { return window.Module && Module.calledRun ? Module.ccall('mp_web_running_scene', 'string') : ''; },
    // '' when the driver's expectation (`expect touchable`, ...) holds now, else what failed.
    check(line) { return window.Module && Module.calledRun ? Module.ccall('mp_web_check', 'string', ['string'], [line]) : 'not started'; },
    gameTime() { return window.Module && Module.calledRun ? Module.ccall('mp_web_game_time', 'number') : 0; },
    paused() { return !!(window.Module && Module.calledRun && Module.ccall('mp_web_paused', 'number')); },
    designToPage(x, y) {
      const r = canvas.getBoundingClientRect();
      return {x: r.left + Module.ccall('mp_web_design_to_css', 'number', ['number', 'number', 'number'], [x, y, 0]),
              y: r.top + Module.ccall('mp_web_design_to_css', 'number', ['number', 'number', 'number'], [x, y, 1])};
    },
    store() { return window.Module && Module.storeState ? Module.storeState() : null; },
  };

  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // A few seconds of small text at the bottom, for the grown-up holding the phone.
  let toastTimer = 0;
  function notice(text) {
    mandaporaTest.notices.push(text);
    toast.textContent = text;
    toast.classList.add('shown');
    clearTimeout(toastTimer);
    toastTimer = setTimeout(() => toast.classList.remove('shown'), 8000);
  }

  // Script mode runs only this page's own scripts: same origin, under scripts/ (never a data:
  // address or another site's file, which could write over the player's saved data).
  function scriptAddress(name) {
    const folder = new URL('scripts/', location.href);
    let url;
    try {
      url = new URL(name, location.href);
    } catch (e) {
      return null;
    }
    if (url.origin !== location.origin || !url.pathname.startsWith(folder.pathname) || url.search) return null;
    return url.href;
  }

  // The network first (a file edited on the server after a build is seen), the offline copy
  // only without it (the service worker answers a fetch it cannot send with its cache).
  function fetchInto(url, path, required) {
    addRunDependency('fetch ' + path);
    fetch(url, {cache: 'no-cache'})
      .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error('HTTP ' + r.status))))
      .then((b) => FS.writeFile(path, new Uint8Array(b)))
      .catch((e) => { if (required) console.error('mandapora: cannot fetch ' + url + ': ' + e.message); })
      .finally(() => removeRunDependency('fetch ' + path));
  }

  // The driver's failures are errors; the rest of the log is ordinary lines.
  const failurePrefix = script ? script + ':' : null;
  window.Module = {
    canvas: canvas,
    // The game decodes its own pictures and Web Audio its sounds: the loader need not.
    noImageDecoding: true,
    noAudioDecoding: true,
    print: (text) => console.log(text),
    printErr: (text) => (failurePrefix && text.startsWith(failurePrefix) ? console.error(text) : console.log(text)),
    notice: notice,
    preRun: [function () {
      mandaporaLoader.holdMain();
      fetchInto('activity.cfg', '/activity.cfg', false);
      if (script) {
        const url = scriptAddress(script);
        if (url) fetchInto(url, '/page-script.txt', true);
        else console.error('mandapora: script mode runs only the scripts of this page\'s scripts/ folder, not ' + script);
      }
    }],
  };

  // Once the engine runs: the worker's install fetches every file again, which would slow the
  // first packs and the wasm.
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    mandaporaLoader.whenUp(() => navigator.serviceWorker.register('sw.js')
      .catch((e) => console.log('mandapora: no offline copy: ' + e.message)));
  }
})();
