// The page around the game, as a phone's browser meets it: the canvas as tall as the visible
// viewport (under an address bar too), a picture over the game asking to turn a landscape phone
// (no words: the player cannot read), while the game waits behind it, the start tap's gesture
// work (sound, full screen, a portrait lock), and a small toast telling the parent where a saved
// picture went. External and without inline handlers, for a strict script-src.
//
// window.mandaporaPage.startTap() is the start tap's work: the loading screen's play button
// (loader.js) calls it inside its own handler, where the browser counts the gesture.
'use strict';
(function () {
  const SVG = 'http://www.w3.org/2000/svg';
  const canvas = document.getElementById('canvas');
  let started = false;

  function svg(tag, attrs, parent) {
    const el = document.createElementNS(SVG, tag);
    for (const k of Object.keys(attrs)) el.setAttribute(k, attrs[k]);
    if (parent) parent.appendChild(el);
    return el;
  }
  function css(el, styles) {
    Object.assign(el.style, styles);
    return el;
  }
  function gameCall(name, value) {
    const M = window.Module;
    if (M && M.calledRun && M['_' + name]) M['_' + name](value);
  }

  // --- the visible viewport ---

  // dvh follows the address bar where the browser knows it; elsewhere the visual viewport's
  // height, and the game hears a resize.
  const dvh = window.CSS && CSS.supports && CSS.supports('height', '100dvh');
  function fitHeight() {
    if (!canvas) return;
    if (dvh) {
      canvas.style.height = '100dvh';
      canvas.style.width = '100dvw';
    } else if (window.visualViewport) {
      const h = Math.round(visualViewport.height) + 'px';
      if (canvas.style.height !== h) {
        canvas.style.height = h;
        window.dispatchEvent(new Event('resize'));
      }
    }
  }

  // --- turn the phone ---

  // A phone held sideways: the frame would be a strip. Desktops and tablets play as they are.
  function isLandscapePhone() {
    const w = window.innerWidth, h = window.innerHeight;
    return w > h && Math.min(w, h) < 600 && (navigator.maxTouchPoints > 0 ||
        (window.matchMedia && matchMedia('(pointer: coarse)').matches));
  }

  let hint = null, phone = null, spin = null;
  function makeHint() {
    hint = css(document.createElement('div'), {
      position: 'fixed', left: '0', top: '0', width: '100%', height: '100%', zIndex: '20',
      display: 'none', alignItems: 'center', justifyContent: 'center',
      background: 'radial-gradient(circle, #fbe3b0 0%, #e9a24a 70%, #b3262e 100%)',
      touchAction: 'none', userSelect: 'none', webkitUserSelect: 'none',
    });
    hint.id = 'turn-phone';
    hint.setAttribute('role', 'img');
    hint.setAttribute('aria-label', 'Turn the phone upright');
    const pic = svg('svg', {viewBox: '0 0 200 200', width: '60%', height: '80%'}, null);
    css(pic, {maxWidth: '320px', maxHeight: '320px'});
    // A curved arrow round the phone, in the game's gold.
    svg('path', {d: 'M 40 60 A 75 75 0 0 1 150 40', fill: 'none', stroke: '#fff6d8', 'stroke-width': '10',
                 'stroke-linecap': 'round'}, pic);
    svg('polygon', {points: '140,18 172,44 134,58', fill: '#fff6d8'}, pic);
    phone = svg('g', {}, pic);
    svg('rect', {x: '70', y: '50', width: '60', height: '110', rx: '12', fill: '#5a2a82', stroke: '#fff6d8',
                 'stroke-width': '6'}, phone);
    svg('rect', {x: '78', y: '64', width: '44', height: '78', rx: '4', fill: '#ffd76a'}, phone);
    // A smile on the screen: friendly, no words.
    svg('circle', {cx: '92', cy: '94', r: '4', fill: '#5a2a82'}, phone);
    svg('circle', {cx: '108', cy: '94', r: '4', fill: '#5a2a82'}, phone);
    svg('path', {d: 'M 88 108 Q 100 120 112 108', fill: 'none', stroke: '#5a2a82', 'stroke-width': '4',
                 'stroke-linecap': 'round'}, phone);
    svg('circle', {cx: '100', cy: '151', r: '4', fill: '#fff6d8'}, phone);
    phone.style.transformOrigin = '100px 105px';
    phone.style.transformBox = 'view-box';
    hint.appendChild(pic);
    // The hint takes every touch, so none reaches the game behind it.
    for (const t of ['touchstart', 'touchmove', 'touchend', 'pointerdown', 'mousedown', 'contextmenu']) {
      hint.addEventListener(t, (e) => { e.preventDefault(); e.stopPropagation(); }, {passive: false});
    }
    document.body.appendChild(hint);
  }

  function showHint(on) {
    if (!hint) makeHint();
    const shown = hint.style.display !== 'none';
    if (on === shown) return;
    hint.style.display = on ? 'flex' : 'none';
    if (on && phone.animate) {
      // The phone lies sideways, then turns upright, and again.
      spin = phone.animate([{transform: 'rotate(-90deg)'}, {transform: 'rotate(-90deg)', offset: 0.3},
                            {transform: 'rotate(0deg)', offset: 0.7}, {transform: 'rotate(0deg)'}],
                           {duration: 2200, iterations: Infinity, easing: 'ease-in-out'});
    } else if (spin) {
      spin.cancel();
      spin = null;
    }
    window.mandaporaPage.waiting = on;
    gameCall('mp_web_set_waiting', on ? 1 : 0);
  }

  function layout() {
    fitHeight();
    showHint(isLandscapePhone());
  }

  // --- the start tap ---

  // Inside a gesture's own handler: sound, then full screen and the portrait lock where the
  // browser allows them (each may refuse; the game plays on either way).
  function startTap() {
    const M = window.Module;
    if (M && M.unlockAudio) M.unlockAudio();
    if (started) return;
    // Full screen wants a gesture the browser counts; a touch's start is often not one, its end is.
    const ua = navigator.userActivation;
    if (ua && !ua.isActive) return;
    started = true;
    const standalone = window.matchMedia && matchMedia('(display-mode: fullscreen)').matches;
    const root = document.documentElement;
    if (!standalone && !document.fullscreenElement && root.requestFullscreen && isPhoneSized()) {
      root.requestFullscreen({navigationUI: 'hide'}).then(lockPortrait, () => {});
    } else {
      lockPortrait();
    }
  }
  function isPhoneSized() {
    return Math.min(window.innerWidth, window.innerHeight) < 600 && navigator.maxTouchPoints > 0;
  }
  function lockPortrait() {
    const o = screen.orientation;
    if (o && o.lock) o.lock('portrait').catch(() => {});
  }

  // --- the toast ---

  // A line for the parent (the child sees the game's own sign), in the page's one toast (page.js).
  function showToast(text) {
    if (window.Module && Module.notice) Module.notice(text);
    else console.info('mandapora: ' + text);
  }

  window.mandaporaPage = {startTap: startTap, showToast: showToast, waiting: false};

  window.addEventListener('resize', layout);
  if (window.visualViewport) visualViewport.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);
  // The game may start after the page turned: it hears the wait once it runs.
  const poll = setInterval(() => {
    if (window.Module && Module.calledRun) {
      clearInterval(poll);
      if (window.mandaporaPage.waiting) gameCall('mp_web_set_waiting', 1);
    }
  }, 100);
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', layout);
  else layout();
})();
