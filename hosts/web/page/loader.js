// The page's first bytes: the pack manifest (packs.txt) and the first pack (the splash's
// pictures and the sounds every screen plays), fetched while the wasm loads, and written into
// the page's file system before main runs. The rest of the packs the engine fetches itself
// (engine/base/packs.h). The same file is the page's own script (its loading screen reads
// mandaporaLoader.progress()) and emcc's --pre-js (it then holds main until the pack is in): the
// first to run starts the fetch, the other reuses it. A failed fetch is tried again every few
// seconds and when the browser comes back online.
(function () {
  'use strict';
  if (!self.mandaporaLoader) {
    const RETRY_MS = 3000;
    const state = {manifest: null, first: null, bytes: 0, received: 0, failed: false, listeners: []};
    const changed = () => state.listeners.forEach((f) => f(state));
    const fetchBytes = (url, onBytes) =>
      fetch(url).then((r) => {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        if (!r.body || !onBytes) return r.arrayBuffer().then((b) => new Uint8Array(b));
        const reader = r.body.getReader(), parts = [];
        let got = 0;
        const pump = () => reader.read().then((p) => {
          if (p.done) {
            const all = new Uint8Array(got);
            let at = 0;
            parts.forEach((x) => { all.set(x, at); at += x.length; });
            return all;
          }
          parts.push(p.value);
          got += p.value.length;
          onBytes(got);
          return pump();
        });
        return pump();
      });
    const parse = (text) => {
      const packs = [];
      text.split('\n').forEach((line) => {
        const w = line.trim().split(/\s+/);
        if (w[0] === 'pack') packs.push({name: w[1], url: w[2], bytes: +w[3], files: []});
        if (w[0] === 'file' && packs.length) packs[packs.length - 1].files.push({path: decodeURIComponent(w[1]), offset: +w[2], size: +w[3]});
      });
      return packs;
    };
    const attempt = () => fetchBytes('packs.txt', null)
      .then((b) => {
        state.manifest = b;
        const first = parse(new TextDecoder().decode(b))[0];
        if (!first) throw new Error('no packs in packs.txt');
        state.bytes = first.bytes;
        return fetchBytes(first.url, (got) => { state.received = got; changed(); })
          .then((data) => {
            if (data.length !== first.bytes) throw new Error(first.url + ': ' + data.length + ' of ' + first.bytes + ' bytes');
            state.first = {pack: first, data: data};
          });
      });
    const load = () => attempt().then(() => { state.failed = false; changed(); return state; }, (e) => {
      console.error('mandapora: the first pack did not arrive: ' + e.message + '; trying again');
      state.failed = true;
      changed();
      return new Promise((ok) => {
        const again = () => { self.removeEventListener('online', again); clearTimeout(t); ok(); };
        const t = setTimeout(again, RETRY_MS);
        self.addEventListener('online', again);
      }).then(load);
    });
    self.mandaporaLoader = {
      ready: load(),
      // 0 to 1 of the first pack; whether its last try failed.
      progress: () => (state.bytes ? state.received / state.bytes : 0),
      failed: () => state.failed,
      onChange: (f) => state.listeners.push(f),
      // Called by the engine's pack fetcher as each later pack lands.
      arrived: () => {},
    };
  }
  // As emcc's --pre-js: main waits for the first pack in the file system.
  if (typeof Module !== 'undefined') {
    Module.preRun = [].concat(Module.preRun || [], [function () {
      addRunDependency('first pack');
      self.mandaporaLoader.ready.then((s) => {
        try { FS.mkdir('/assets'); } catch (e) { /* there already */ }
        FS.writeFile('/assets/packs.txt', s.manifest);
        const p = s.first.pack, d = s.first.data;
        p.files.forEach((f) => FS.writeFile('/assets/' + f.path, d.subarray(f.offset, f.offset + f.size)));
        removeRunDependency('first pack');
      });
    }]);
  }
})();
