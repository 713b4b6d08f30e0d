// The page's first bytes: the pack manifest (packs.txt), then the packs the splash needs (its
// picture alone first, then its sounds), fetched while the wasm loads and written into the
// page's file system before main runs (page.js's preRun holds main for them); the engine fetches
// the rest itself (engine/base/packs.h).
// Meanwhile the loading screen: the splash picture where the engine's splash will draw it (the
// portrait frame of engine/base/view.cpp, the bands as the stage draws them: its strips over the
// picture's dimmed mean colour) and a thin bar in the game's colours. It ends with the play
// button once the engine holds its first frame (the same picture, web_host.cpp): its tap is the
// start tap, the gesture the browser wants before the page may sound, go full screen or keep a
// back-button entry, and the game goes on from there.
// The installed app that may already sound starts at once. A failed fetch shows a lost signal
// and a round retry button (drawn here: the first pack may be what failed), tried again on its
// tap, every few seconds and when the browser comes back online. Its pictures have no words.
(function () {
  'use strict';
  const RETRY_MS = 3000;
  const WIDEST = 3 / 5, TALLEST = 9 / 16, BAND_BRIGHTNESS = 0.55;
  // failed: the last try failed and nothing has come since; armed: waiting to try again.
  const state = {manifest: null, packs: [], bytes: 0, received: {}, failed: false, armed: false};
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
  const SVG = 'http://www.w3.org/2000/svg';
  const GOLD = '#F2B31B', MAROON = '#8E1B3A', CREAM = '#FFF3C4';
  const svg = (tag, attrs, parent) => {
    const el = document.createElementNS(SVG, tag);
    Object.keys(attrs).forEach((k) => el.setAttribute(k, attrs[k]));
    if (parent) parent.appendChild(el);
    return el;
  };
  // A round button as the game draws its own: a gold rim, a maroon face with a sheen, a cream sign.
  const roundButton = (id, sign) => {
    const box = document.createElement('div');
    box.id = id;
    box.setAttribute('role', 'button');
    box.tabIndex = 0;
    Object.assign(box.style, {position: 'absolute', display: 'none', pointerEvents: 'auto', cursor: 'pointer',
                              touchAction: 'manipulation', webkitTapHighlightColor: 'transparent', outline: 'none'});
    const pic = svg('svg', {viewBox: '0 0 100 100', width: '100%', height: '100%'}, box);
    const defs = svg('defs', {}, pic);
    const rim = svg('linearGradient', {id: id + '-rim', x1: '0', y1: '0', x2: '0', y2: '1'}, defs);
    svg('stop', {offset: '0', 'stop-color': '#FFE08A'}, rim);
    svg('stop', {offset: '1', 'stop-color': '#D98E0B'}, rim);
    const face = svg('radialGradient', {id: id + '-face', cx: '0.5', cy: '0.4', r: '0.6'}, defs);
    svg('stop', {offset: '0', 'stop-color': '#C8385A'}, face);
    svg('stop', {offset: '1', 'stop-color': '#6E0F2C'}, face);
    const glow = svg('circle', {cx: '50', cy: '50', r: '49', fill: GOLD, opacity: '0.35'}, pic);
    svg('circle', {cx: '50', cy: '52', r: '43', fill: 'rgba(60, 10, 20, 0.35)'}, pic);
    svg('circle', {cx: '50', cy: '50', r: '43', fill: 'url(#' + id + '-rim)', stroke: MAROON, 'stroke-width': '2.5'}, pic);
    svg('circle', {cx: '50', cy: '50', r: '34', fill: 'url(#' + id + '-face)', stroke: '#5A0A20', 'stroke-width': '1.5'}, pic);
    svg('ellipse', {cx: '50', cy: '34', rx: '22', ry: '10', fill: '#fff', opacity: '0.22'}, pic);
    sign(pic);
    return {box: box, glow: glow};
  };
  const playSign = (pic) => svg('path', {d: 'M 41 31 L 41 69 L 72 50 Z', fill: CREAM, stroke: GOLD, 'stroke-width': '3',
                                         'stroke-linejoin': 'round'}, pic);
  // Round arrow: try again.
  const retrySign = (pic) => {
    svg('path', {d: 'M 66 43 A 17 17 0 1 0 64 60', fill: 'none', stroke: CREAM, 'stroke-width': '7',
                 'stroke-linecap': 'round'}, pic);
    svg('path', {d: 'M 56 38 L 72 33 L 70 50 Z', fill: CREAM, stroke: CREAM, 'stroke-width': '2', 'stroke-linejoin': 'round'}, pic);
  };
  // The lost signal: the network's waves, greyed, struck through in red.
  const lostPicture = () => {
    const box = document.createElement('div');
    box.id = 'mandapora-offline';
    box.setAttribute('role', 'img');
    box.setAttribute('aria-label', 'No network');
    Object.assign(box.style, {position: 'absolute', display: 'none'});
    const pic = svg('svg', {viewBox: '0 0 100 100', width: '100%', height: '100%'}, box);
    svg('circle', {cx: '50', cy: '50', r: '47', fill: '#FFF3DC', stroke: MAROON, 'stroke-width': '3'}, pic);
    [[34, 9], [24, 9], [14, 9]].forEach(([r, w]) => svg('path', {
      d: 'M ' + (50 - r * 0.87) + ' ' + (66 - r * 0.5) + ' A ' + r + ' ' + r + ' 0 0 1 ' + (50 + r * 0.87) + ' ' + (66 - r * 0.5),
      fill: 'none', stroke: '#8C7A80', 'stroke-width': w, 'stroke-linecap': 'round'}, pic));
    svg('circle', {cx: '50', cy: '68', r: '6', fill: '#8C7A80'}, pic);
    svg('line', {x1: '22', y1: '22', x2: '78', y2: '78', stroke: '#D62828', 'stroke-width': '9', 'stroke-linecap': 'round'}, pic);
    return box;
  };

  let screen = null, picture = null, bar = null, fill = null, play = null, retry = null, lost = null;
  // The splash's band strips, where the asset generator drew them: the engine draws them beside
  // its picture in the bands (engine/scene/bands.h), so the loading screen does too.
  const strips = {};
  let breathing = [];
  const layout = () => {
    if (!screen) return;
    const w = innerWidth, h = innerHeight;
    let fw = w, fh = h;
    if (w > h * WIDEST) fw = Math.round(h * WIDEST);
    else if (w < h * TALLEST) fh = Math.round(w / TALLEST);
    const x = Math.floor((w - fw) / 2), y = Math.floor((h - fh) / 2);
    const place = (el, cx, cy, size) => Object.assign(el.style, {
      left: (x + fw * cx - fw * size / 2) + 'px', top: (y + fh * cy - fw * size / 2) + 'px',
      width: (fw * size) + 'px', height: (fw * size) + 'px'});
    Object.assign(picture.style, {left: x + 'px', top: y + 'px', width: fw + 'px', height: fh + 'px'});
    // At the picture's scale, each meeting the edge it is named after: left and right for a wide
    // window, top and bottom for a tall one.
    const wide = w - fw >= h - fh;
    const sx = picture.naturalWidth ? fw / picture.naturalWidth : 0, sy = picture.naturalHeight ? fh / picture.naturalHeight : 0;
    Object.keys(strips).forEach((side) => {
      const img = strips[side];
      const on = sx > 0 && img.naturalWidth > 0 && (wide ? w - fw : h - fh) >= 1 && (side === 'left' || side === 'right') === wide;
      img.style.visibility = on ? 'visible' : 'hidden';
      if (!on) return;
      const sw = img.naturalWidth * sx, sh = img.naturalHeight * sy;
      const at = {left: [x - sw, y + (fh - sh) / 2], right: [x + fw, y + (fh - sh) / 2],
                  top: [x + (fw - sw) / 2, y - sh], bottom: [x + (fw - sw) / 2, y + fh]}[side];
      Object.assign(img.style, {left: at[0] + 'px', top: at[1] + 'px', width: sw + 'px', height: sh + 'px'});
    });
    Object.assign(bar.style, {left: (x + fw * 0.2) + 'px', width: (fw * 0.6) + 'px', top: (y + fh * 0.92) + 'px'});
    // Below the title, where the splash is empty.
    place(play.box, 0.5, 0.83, 0.3);
    place(lost, 0.5, 0.74, 0.3);
    place(retry.box, 0.5, 0.9, 0.24);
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
    const failed = state.failed;
    bar.style.display = failed || (play && play.box.style.display !== 'none') ? 'none' : '';
    lost.style.display = failed ? 'block' : 'none';
    retry.box.style.display = failed && state.armed ? 'block' : 'none';
  };
  const breathe = (b) => {
    if (!b.box.animate) return;
    breathing.push(b.box.animate([{transform: 'scale(1)'}, {transform: 'scale(1.08)'}],
                                 {duration: 900, direction: 'alternate', iterations: Infinity, easing: 'ease-in-out'}));
    breathing.push(b.glow.animate([{opacity: 0.15}, {opacity: 0.6}],
                                  {duration: 900, direction: 'alternate', iterations: Infinity, easing: 'ease-in-out'}));
  };
  // A tap as browsers count a gesture: at its end (touchend, pointerup), a click, or a key.
  const onTap = (el, what) => {
    const fire = (e) => {
      if (e.type === 'keydown' && e.key !== 'Enter' && e.key !== ' ') return;
      const ua = navigator.userActivation;
      if (ua && !ua.isActive) return;
      if (e.cancelable) e.preventDefault();
      what();
    };
    ['touchend', 'pointerup', 'click', 'keydown'].forEach((t) => el.addEventListener(t, fire));
    // Nothing of the touch reaches the page behind (no scroll, no zoom).
    ['touchstart', 'touchmove', 'pointerdown', 'contextmenu'].forEach((t) => el.addEventListener(t, (e) => {
      e.stopPropagation();
      if (t !== 'pointerdown' && e.cancelable) e.preventDefault();
    }, {passive: false}));
  };
  const showScreen = () => {
    if (screen || !self.document || !document.body) return;
    screen = document.createElement('div');
    screen.id = 'mandapora-loading';
    Object.assign(screen.style, {position: 'fixed', left: 0, top: 0, right: 0, bottom: 0, background: '#000', zIndex: 10,
                                 pointerEvents: 'none', userSelect: 'none', webkitUserSelect: 'none'});
    picture = document.createElement('img');
    picture.alt = '';
    Object.assign(picture.style, {position: 'absolute', visibility: 'hidden'});
    bar = document.createElement('div');
    Object.assign(bar.style, {position: 'absolute', height: '6px', borderRadius: '3px', background: 'rgba(142, 27, 58, 0.85)', overflow: 'hidden'});
    fill = document.createElement('div');
    Object.assign(fill.style, {height: '100%', width: '0', background: GOLD});
    bar.appendChild(fill);
    play = roundButton('mandapora-play', playSign);
    play.box.setAttribute('aria-label', 'Play');
    onTap(play.box, start);
    retry = roundButton('mandapora-retry', retrySign);
    retry.box.setAttribute('aria-label', 'Try again');
    onTap(retry.box, () => again('tap'));
    lost = lostPicture();
    [picture, bar, lost, retry.box, play.box].forEach((el) => screen.appendChild(el));
    document.body.appendChild(screen);
    addEventListener('resize', layout);
    layout();
    drawBar();
    // Without the hold (script mode, the installed app) it goes at the engine's first frame.
    const watch = () => {
      const t = self.mandaporaTest;
      if (t && t.frames > 0) {
        engineUp();
        closeScreen();
        return;
      }
      if (screen) requestAnimationFrame(watch);
    };
    requestAnimationFrame(watch);
  };
  const closeScreen = () => {
    if (!screen) return;
    breathing.forEach((a) => a.cancel());
    screen.remove();
    screen = null;
  };
  const showStrip = (side, bytes) => {
    showScreen();
    if (!screen || strips[side]) return;
    const img = strips[side] = document.createElement('img');
    img.alt = '';
    Object.assign(img.style, {position: 'absolute', visibility: 'hidden'});
    img.onload = layout;
    img.src = URL.createObjectURL(new Blob([bytes], {type: 'image/png'}));
    screen.insertBefore(img, picture);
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
        if (screen) screen.style.background = 'rgb(' + k(d[0]) + ',' + k(d[1]) + ',' + k(d[2]) + ')';
      } catch (e) { /* black bands then */ }
      picture.style.visibility = 'visible';
      layout();
      if (self.mandaporaTest) self.mandaporaTest.loadingShownMs = performance.now();
    };
    picture.src = url;
  };
  if (self.document) {
    if (document.body) showScreen();
    else addEventListener('DOMContentLoaded', showScreen);
  }

  // --- the start tap ---
  // A tab always waits for it; the installed app only where the browser would not let it sound.
  const holdForTap = () => {
    const installed = navigator.standalone === true || ['fullscreen', 'standalone'].some((m) =>
      self.matchMedia && matchMedia('(display-mode: ' + m + ')').matches) && !document.fullscreenElement;
    if (!installed) return true;
    const ua = navigator.userActivation;
    const allowed = (navigator.getAutoplayPolicy && navigator.getAutoplayPolicy('audiocontext') === 'allowed') ||
      (ua && ua.hasBeenActive);
    return !allowed;
  };
  let upDone = false, engineWaits = false, upCallbacks = [];
  // The engine runs and has drawn: what can wait for it (the manifest, the worker) goes now.
  const engineUp = () => {
    if (upDone) return;
    upDone = true;
    if (self.document && document.head) {
      // The manifest and the icons it names after the first packs, which they would slow.
      [['manifest', 'manifest.webmanifest'], ['icon', 'mandapora-icon-128.png']].forEach(([rel, href]) => {
        let link = document.head.querySelector('link[rel="' + rel + '"]');
        if (!link) {
          link = document.createElement('link');
          link.rel = rel;
          document.head.appendChild(link);
        }
        link.href = href;
      });
    }
    upCallbacks.forEach((f) => f());
    upCallbacks = [];
  };
  const engineHeld = () => {
    engineWaits = true;
    engineUp();
    showScreen();
    if (!play) return;
    play.box.style.display = 'block';
    drawBar();
    breathe(play);
    if (self.mandaporaTest) self.mandaporaTest.playShownMs = performance.now();
  };
  let started = false;
  function start() {
    if (started || !engineWaits) return;
    started = true;
    if (self.mandaporaPage) mandaporaPage.startTap();
    const M = self.Module;
    if (M && M._mp_web_start) M._mp_web_start();
    // The canvas shows the same picture already.
    closeScreen();
  }

  // --- the fetch ---
  let again = () => {};
  const attempt = () => (state.manifest ? Promise.resolve(state.manifest) : fetchBytes('packs.txt', () => {}))
    .then((b) => {
      state.manifest = b;
      const first = parse(new TextDecoder().decode(b));
      if (!first.length) throw new Error('no packs in packs.txt');
      state.bytes = first.reduce((n, p) => n + p.bytes, 0);
      // One after another: the picture first, at the link's whole speed.
      return first.reduce((chain, p) => chain.then(() => {
        if (state.packs.some((q) => q.pack === p)) return;
        return fetchBytes(p.url, (got) => {
          state.received[p.name] = got;
          // Bytes coming again: the bar, not the lost signal.
          state.failed = false;
          drawBar();
        }).then((data) => {
          if (data.length !== p.bytes) throw new Error(p.url + ': ' + data.length + ' of ' + p.bytes + ' bytes');
          state.packs.push({pack: p, data: data});
          keep(p.url, data);
          p.files.forEach((f) => {
            const side = /^splash-screen(?:_(left|right|top|bottom))?\.png$/.exec(f.path);
            if (!side) return;
            const bytes = data.subarray(f.offset, f.offset + f.size);
            if (side[1]) showStrip(side[1], bytes);
            else showPicture(bytes);
          });
        });
      }), Promise.resolve());
    });
  const load = () => attempt().then(() => { state.failed = false; drawBar(); return state; }, (e) => {
    console.error('mandapora: the first packs did not arrive: ' + e.message + '; trying again');
    state.failed = state.armed = true;
    state.received = {};
    state.packs.forEach((x) => { state.received[x.pack.name] = x.pack.bytes; });
    drawBar();
    return new Promise((ok) => {
      const t = setTimeout(() => again('timer'), RETRY_MS);
      const online = () => again('online');
      addEventListener('online', online);
      again = (why) => {
        again = () => {};
        removeEventListener('online', online);
        clearTimeout(t);
        if (self.mandaporaTest) (self.mandaporaTest.loadingRetries = self.mandaporaTest.loadingRetries || []).push(why);
        state.armed = false;
        drawBar();
        ok();
      };
    }).then(load);
  });
  const ready = load();
  self.mandaporaLoader = {
    ready: ready,
    keep: keep,
    holdForTap: holdForTap,
    engineHeld: engineHeld,
    // f() once the engine runs and has drawn its first frame.
    whenUp: (f) => (upDone ? f() : upCallbacks.push(f)),
    // In a preRun: main waits for the first packs in the file system.
    holdMain: () => {
      addRunDependency('first packs');
      ready.then((s) => {
        try { FS.mkdir('/assets'); } catch (e) { /* there already */ }
        FS.writeFile('/assets/packs.txt', s.manifest);
        s.packs.forEach((x) => x.pack.files.forEach((f) => FS.writeFile('/assets/' + f.path, x.data.subarray(f.offset, f.offset + f.size))));
        removeRunDependency('first packs');
      });
    },
  };
})();
