// The page's first bytes: the pack manifest (packs.txt), then the packs the splash needs (its
// picture alone first, then its sounds), fetched while the wasm loads and written into the
// page's file system before main runs; the engine fetches the rest itself (engine/base/packs.h).
// Meanwhile the loading screen: the splash picture where the engine's splash will draw it (the
// portrait frame of engine/base/view.cpp, the bands in its dimmed mean colour) and a thin bar in
// the game's colours, gone at the engine's first frame, which shows the same picture.
// The same file is the page's own script and emcc's --pre-js (which holds main until the packs
// are in): the first to run starts the fetch, the other reuses it. A failed fetch is tried again
// every few seconds and when the browser comes back online; the bar then turns grey.
(function () {
  'use strict';
  if (!self.mandaporaLoader) {
    const RETRY_MS = 3000;
    const WIDEST = 3 / 5, TALLEST = 9 / 16, BAND_BRIGHTNESS = 0.55;
    const state = {manifest: null, packs: [], bytes: 0, received: {}, failed: false};
    // Each pack kept for the next visit and offline play as it arrives (the service worker
    // serves them from here; named after their content, they are never stale): the page has the
    // bytes, so nothing is fetched twice, whether the worker runs yet or not.
    const PACK_CACHE = 'mandapora.packs';
    const keep = (url, bytes) => {
      if (!self.caches || location.protocol === 'file:') return;
      const key = new URL(url, location.href).pathname;
      caches.open(PACK_CACHE)
        .then((c) => c.match(key).then((hit) => hit || c.put(key, new Response(bytes, {headers: {'Content-Type': 'application/octet-stream'}}))))
        .catch(() => { /* no storage: the next visit fetches again */ });
    };
    const fetchBytes = (url, onBytes) =>
      fetch(url).then((r) => {
        if (!r.ok) throw new Error(url + ': HTTP ' + r.status);
        if (!r.body) return r.arrayBuffer().then((b) => new Uint8Array(b));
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
      const packs = [], needs = {};
      text.split('\n').forEach((line) => {
        const w = line.trim().split(/\s+/);
        if (w[0] === 'pack') packs.push({name: w[1], url: w[2], bytes: +w[3], files: []});
        if (w[0] === 'file' && packs.length) packs[packs.length - 1].files.push({path: decodeURIComponent(w[1]), offset: +w[2], size: +w[3]});
        if (w[0] === 'need') needs[w[1]] = w.slice(2);
      });
      const first = needs.SplashScreen || [packs.length ? packs[0].name : ''];
      return packs.filter((p) => first.indexOf(p.name) >= 0);
    };

    // --- the loading screen ---
    let screen = null, picture = null, bar = null, fill = null;
    const layout = () => {
      if (!screen) return;
      const w = innerWidth, h = innerHeight;
      let fw = w, fh = h;
      if (w > h * WIDEST) fw = Math.round(h * WIDEST);
      else if (w < h * TALLEST) fh = Math.round(w / TALLEST);
      const x = Math.floor((w - fw) / 2), y = Math.floor((h - fh) / 2);
      Object.assign(picture.style, {left: x + 'px', top: y + 'px', width: fw + 'px', height: fh + 'px'});
      Object.assign(bar.style, {left: (x + fw * 0.2) + 'px', width: (fw * 0.6) + 'px', top: (y + fh * 0.92) + 'px'});
    };
    const progress = () => {
      let got = 0;
      Object.keys(state.received).forEach((k) => { got += state.received[k]; });
      return state.bytes ? Math.min(1, got / state.bytes) : 0;
    };
    const drawBar = () => {
      if (!fill) return;
      // The packs are most of the wait; the last tenth is the wasm's start.
      fill.style.width = (90 * progress()) + '%';
      fill.style.background = state.failed ? '#9a9a9a' : '#F2B31B';
    };
    const showScreen = () => {
      if (screen || !self.document || !document.body) return;
      screen = document.createElement('div');
      screen.id = 'mandapora-loading';
      Object.assign(screen.style, {position: 'fixed', left: 0, top: 0, right: 0, bottom: 0, background: '#000', zIndex: 10, pointerEvents: 'none'});
      picture = document.createElement('img');
      picture.alt = '';
      Object.assign(picture.style, {position: 'absolute', visibility: 'hidden'});
      bar = document.createElement('div');
      Object.assign(bar.style, {position: 'absolute', height: '6px', borderRadius: '3px', background: 'rgba(142, 27, 58, 0.85)', overflow: 'hidden'});
      fill = document.createElement('div');
      Object.assign(fill.style, {height: '100%', width: '0', background: '#F2B31B'});
      bar.appendChild(fill);
      screen.appendChild(picture);
      screen.appendChild(bar);
      document.body.appendChild(screen);
      addEventListener('resize', layout);
      layout();
      // Gone once the engine has drawn its first frame (the same picture, in the same place).
      const watch = () => {
        const t = self.mandaporaTest;
        if (t && t.frames > 0) {
          screen.remove();
          screen = null;
          return;
        }
        requestAnimationFrame(watch);
      };
      requestAnimationFrame(watch);
    };
    const showPicture = (bytes) => {
      showScreen();
      if (!picture) return;
      const url = URL.createObjectURL(new Blob([bytes], {type: 'image/png'}));
      picture.onload = () => {
        // The bands: the picture's mean colour, dimmed, as the stage draws them.
        try {
          const c = document.createElement('canvas');
          c.width = c.height = 1;
          const g = c.getContext('2d');
          g.drawImage(picture, 0, 0, 1, 1);
          const d = g.getImageData(0, 0, 1, 1).data;
          const k = (v) => Math.round(v * BAND_BRIGHTNESS);
          screen.style.background = 'rgb(' + k(d[0]) + ',' + k(d[1]) + ',' + k(d[2]) + ')';
        } catch (e) { /* black bands then */ }
        picture.style.visibility = 'visible';
        if (self.mandaporaTest) self.mandaporaTest.loadingShownMs = performance.now();
      };
      picture.src = url;
    };
    if (self.document) {
      if (document.body) showScreen();
      else addEventListener('DOMContentLoaded', showScreen);
    }

    // --- the fetch ---
    const attempt = () => (state.manifest ? Promise.resolve(state.manifest) : fetchBytes('packs.txt', () => {}))
      .then((b) => {
        state.manifest = b;
        const first = parse(new TextDecoder().decode(b));
        if (!first.length) throw new Error('no packs in packs.txt');
        state.bytes = first.reduce((n, p) => n + p.bytes, 0);
        // One after another: the picture first, at the link's whole speed.
        return first.reduce((chain, p) => chain.then(() => {
          if (state.packs.some((q) => q.pack === p)) return;
          return fetchBytes(p.url, (got) => { state.received[p.name] = got; drawBar(); }).then((data) => {
            if (data.length !== p.bytes) throw new Error(p.url + ': ' + data.length + ' of ' + p.bytes + ' bytes');
            state.packs.push({pack: p, data: data});
            keep(p.url, data);
            if (p.files.some((f) => f.path === 'splash-screen.png')) showPicture(data);
          });
        }), Promise.resolve());
      });
    const load = () => attempt().then(() => { state.failed = false; drawBar(); return state; }, (e) => {
      console.error('mandapora: the first packs did not arrive: ' + e.message + '; trying again');
      state.failed = true;
      state.received = {};
      state.packs.forEach((x) => { state.received[x.pack.name] = x.pack.bytes; });
      drawBar();
      return new Promise((ok) => {
        const again = () => { removeEventListener('online', again); clearTimeout(t); ok(); };
        const t = setTimeout(again, RETRY_MS);
        addEventListener('online', again);
      }).then(load);
    });
    self.mandaporaLoader = {ready: load(), keep: keep};
  }
  // As emcc's --pre-js: main waits for the first packs in the file system.
  if (typeof Module !== 'undefined') {
    Module.preRun = [].concat(Module.preRun || [], [function () {
      addRunDependency('first packs');
      self.mandaporaLoader.ready.then((s) => {
        try { FS.mkdir('/assets'); } catch (e) { /* there already */ }
        FS.writeFile('/assets/packs.txt', s.manifest);
        s.packs.forEach((x) => x.pack.files.forEach((f) => FS.writeFile('/assets/' + f.path, x.data.subarray(f.offset, f.offset + f.size))));
        removeRunDependency('first packs');
      });
    }]);
  }
})();
