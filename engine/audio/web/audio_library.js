// Web Audio for engine/audio/web/web_audio.cpp: the browser decodes the MP3s (once each, then
// kept), music and effects go through a gain each, and the test hooks hear what started
// (window.mandaporaTest.soundsStarted). Passed to emcc with the engine (hosts/web/web.cmake).
mergeInto(LibraryManager.library, {
  // One context for the page, made only once the browser lets it sound (inside the start tap,
  // hosts/web/page/loader.js, or the first gesture after it), so none is ever refused: music and
  // looping effects asked for before then wait and sound from there on, one-shots are not started.
  $MPAudio: {
    Ctx: null,
    ctx: null,
    later: [],        // what waits for the context: decodes, and through them music and loops
    musicVolume: 1,
    musicGain: null,
    fxGain: null,
    fxVolume: 1,
    buffers: {},      // file name -> AudioBuffer
    waiting: {},      // file name -> callbacks waiting for its decode
    broken: {},       // file name -> true once it failed to decode (logged once)
    effects: {},      // id -> {source, stopped}
    music: null,      // {name, source}
    init: function () {
      if (MPAudio.Ctx) return true;
      MPAudio.Ctx = window.AudioContext || window.webkitAudioContext;
      if (!MPAudio.Ctx) {
        console.error('Audio: this browser has no Web Audio; the game is silent');
        return false;
      }
      // Every touch, click or key may be the gesture that lets the page sound.
      ['pointerdown', 'touchstart', 'touchend', 'pointerup', 'mousedown', 'click', 'keydown'].forEach(function (t) {
        window.addEventListener(t, MPAudio.unlock, {capture: true, passive: true});
      });
      // The page's start tap (hosts/web/page/page_ui.js) reaches it here.
      Module.unlockAudio = MPAudio.unlock;
      if (MPAudio.allowed()) MPAudio.make();
      return true;
    },
    // Whether a context made now would run: a gesture given (now or before), or a browser that
    // says so.
    allowed: function () {
      if (navigator.getAutoplayPolicy && navigator.getAutoplayPolicy('audiocontext') === 'allowed') return true;
      var ua = navigator.userActivation;
      return !!ua && (ua.isActive || ua.hasBeenActive);
    },
    make: function () {
      var ctx = MPAudio.ctx = new MPAudio.Ctx();
      MPAudio.musicGain = ctx.createGain();
      MPAudio.fxGain = ctx.createGain();
      MPAudio.musicGain.gain.value = MPAudio.musicVolume;
      MPAudio.fxGain.gain.value = MPAudio.fxVolume;
      MPAudio.musicGain.connect(ctx.destination);
      MPAudio.fxGain.connect(ctx.destination);
      ctx.onstatechange = function () {
        if (ctx.state === 'running') MPAudio.settle(true);
      };
      if (MPAudio.hidden) ctx.suspend();
      var waiting = MPAudio.later;
      MPAudio.later = [];
      waiting.forEach(function (f) { f(); });
    },
    // The page's start tap and every touch call this at its start. Browsers let a context start
    // only on a gesture they count (many at a touch's end, not its start): asked before that, it
    // logs a warning and stays put. So the context is asked where the browser allows it now, and
    // until then one-shots asked for in this touch are started on the waiting context, which
    // plays them when it starts at the touch's end; if it has not started within a second they
    // are stopped, so no sound comes late.
    unlocking: false,
    pending: [],      // one-shot sources started while the context waits for the gesture
    unlockTimer: 0,
    unlock: function () {
      if (MPAudio.hidden || !MPAudio.Ctx) return;
      var ua = navigator.userActivation;
      // Without the browser's word on gestures, made in any: a context that waits is resumed below.
      if (!MPAudio.ctx && (!ua || MPAudio.allowed())) MPAudio.make();
      var ctx = MPAudio.ctx;
      if (!ctx || ctx.state !== 'suspended') return;
      if (!ua || ua.isActive) ctx.resume();
      MPAudio.unlocking = true;
      clearTimeout(MPAudio.unlockTimer);
      MPAudio.unlockTimer = setTimeout(function () { MPAudio.settle(MPAudio.ctx.state === 'running'); }, 1000);
    },
    settle: function (running) {
      clearTimeout(MPAudio.unlockTimer);
      MPAudio.unlocking = false;
      var left = MPAudio.pending;
      MPAudio.pending = [];
      if (running) return;
      left.forEach(function (s) { try { s.stop(); } catch (e) { /* never started */ } });
    },
    missing: {},
    retryMissing: function () {
      Object.keys(MPAudio.missing).forEach(function (name) {
        var m = MPAudio.missing[name];
        if (!FS.analyzePath(m.path).exists) return;
        delete MPAudio.missing[name];
        m.cbs.forEach(function (cb) { MPAudio.withBuffer(m.path, name, cb); });
      });
    },
    started: function (name) {
      if (window.mandaporaTest) window.mandaporaTest.soundsStarted.push(name);
    },
    // Decodes a file of the page's file system once; cb(buffer) when ready.
    withBuffer: function (path, name, cb) {
      if (!MPAudio.ctx) {
        MPAudio.later.push(function () { MPAudio.withBuffer(path, name, cb); });
        return;
      }
      if (MPAudio.buffers[name]) return cb(MPAudio.buffers[name]);
      if (MPAudio.broken[name]) return;
      if (MPAudio.waiting[name]) return MPAudio.waiting[name].push(cb);
      // A file still coming in its pack (the music has one of its own): asked again as it lands.
      if (!FS.analyzePath(path).exists) {
        (MPAudio.missing[name] = MPAudio.missing[name] || {path: path, cbs: []}).cbs.push(cb);
        return;
      }
      var bytes;
      try {
        bytes = FS.readFile(path);
      } catch (e) {
        MPAudio.broken[name] = true;
        console.error('Audio: cannot load sound ' + name + ': cannot be read');
        return;
      }
      MPAudio.waiting[name] = [cb];
      var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
      MPAudio.ctx.decodeAudioData(copy, function (buffer) {
        MPAudio.buffers[name] = buffer;
        var list = MPAudio.waiting[name];
        delete MPAudio.waiting[name];
        list.forEach(function (f) { f(buffer); });
      }, function () {
        delete MPAudio.waiting[name];
        MPAudio.broken[name] = true;
        console.error('Audio: cannot load sound ' + name + ': the browser cannot decode it');
      });
    },
  },

  mp_audio_init__deps: ['$MPAudio'],
  mp_audio_init: function () { return MPAudio.init() ? 1 : 0; },

  mp_audio_play_music__deps: ['$MPAudio', 'mp_audio_stop_music'],
  mp_audio_play_music: function (pathPtr, namePtr, loop) {
    if (!MPAudio.Ctx) return;
    var path = UTF8ToString(pathPtr), name = UTF8ToString(namePtr);
    _mp_audio_stop_music();
    var music = MPAudio.music = {name: name, source: null};
    MPAudio.withBuffer(path, name, function (buffer) {
      if (MPAudio.music !== music) return;
      var s = MPAudio.ctx.createBufferSource();
      s.buffer = buffer;
      s.loop = !!loop;
      s.connect(MPAudio.musicGain);
      s.start();
      music.source = s;
      MPAudio.started(name);
    });
  },

  mp_audio_stop_music__deps: ['$MPAudio'],
  mp_audio_stop_music: function () {
    if (MPAudio.music && MPAudio.music.source) MPAudio.music.source.stop();
    MPAudio.music = null;
  },

  mp_audio_set_music_volume__deps: ['$MPAudio'],
  mp_audio_set_music_volume: function (v) {
    MPAudio.musicVolume = v;
    if (MPAudio.musicGain) MPAudio.musicGain.gain.value = v;
  },

  mp_audio_set_effects_volume__deps: ['$MPAudio'],
  mp_audio_set_effects_volume: function (v) {
    MPAudio.fxVolume = v;
    if (MPAudio.fxGain) MPAudio.fxGain.gain.value = v;
  },

  // Returns 1 when the effect will sound, 0 when it is not started: a one-shot that nobody could
  // hear (effects silenced by the sound switch or the background, or sound still locked).
  mp_audio_play_effect__deps: ['$MPAudio'],
  mp_audio_play_effect: function (id, pathPtr, namePtr, loop, pitch, pan, gain) {
    if (!MPAudio.Ctx) return 0;
    var ctx = MPAudio.ctx;
    if (!loop && (MPAudio.fxVolume < 1e-6 || !ctx || (ctx.state !== 'running' && !MPAudio.unlocking))) return 0;
    var path = UTF8ToString(pathPtr), name = UTF8ToString(namePtr);
    var fx = MPAudio.effects[id] = {source: null, stopped: false};
    MPAudio.withBuffer(path, name, function (buffer) {
      if (fx.stopped) return;
      var ctx = MPAudio.ctx;
      var s = ctx.createBufferSource();
      s.buffer = buffer;
      s.loop = !!loop;
      s.playbackRate.value = pitch > 0 ? pitch : 1;
      var g = ctx.createGain();
      g.gain.value = gain;
      var out = g;
      if (pan !== 0 && ctx.createStereoPanner) {
        var p = ctx.createStereoPanner();
        p.pan.value = Math.max(-1, Math.min(1, pan));
        g.connect(p);
        out = p;
      }
      s.connect(g);
      out.connect(MPAudio.fxGain);
      s.onended = function () { if (MPAudio.effects[id] === fx) delete MPAudio.effects[id]; };
      s.start();
      fx.source = s;
      if (!loop && ctx.state !== 'running') MPAudio.pending.push(s);
      MPAudio.started(name);
    });
    return 1;
  },

  mp_audio_stop_effect__deps: ['$MPAudio'],
  mp_audio_stop_effect: function (id) {
    var fx = MPAudio.effects[id];
    if (!fx) return;
    fx.stopped = true;
    if (fx.source) fx.source.stop();
    delete MPAudio.effects[id];
  },

  mp_audio_stop_all_effects__deps: ['$MPAudio', 'mp_audio_stop_effect'],
  mp_audio_stop_all_effects: function () {
    Object.keys(MPAudio.effects).forEach(function (id) { _mp_audio_stop_effect(+id); });
  },

  mp_audio_effect_playing__deps: ['$MPAudio'],
  mp_audio_effect_playing: function (id) { return MPAudio.effects[id] ? 1 : 0; },

  // The page hidden: the context stops too (the game has already silenced it); one not made yet
  // is made later.
  mp_audio_set_hidden__deps: ['$MPAudio'],
  mp_audio_set_hidden: function (hidden) {
    MPAudio.hidden = !!hidden;
    if (!MPAudio.ctx) return;
    if (hidden) MPAudio.ctx.suspend();
    else MPAudio.ctx.resume();
  },
});
