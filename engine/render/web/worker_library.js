// The picture worker's page side, called from engine/render/web/ (and started by the web host):
// PNG bytes to decode and pixels to encode go to decoder-worker.js by message, handed over, not
// copied; what comes back is copied into the game's heap and given to mp_decoder_done and
// mp_encoder_done. Passed to emcc with the engine (hosts/web/web.cmake).
mergeInto(LibraryManager.library, {
  // Ready once its module has loaded; a worker that fails hands back every job it held as not
  // done, and the game decodes and encodes from then on in its frames. It decodes for the game
  // only when started with decodes (script mode decodes in its frames); it always encodes.
  $MPDecoder: {worker: null, ready: false, decodes: false, held: {}},
  mp_decoder_start__deps: ['$MPDecoder'],
  mp_decoder_start: function (decodes) {
    if (typeof Worker === 'undefined') return;
    MPDecoder.decodes = !!decodes;
    var giveBack = function (key) {
      var t = +key.substring(1);
      if (key[0] === 'e') _mp_encoder_done(t, 0, 0, 0);
      else _mp_decoder_done(t, 0, 0, 0);
    };
    var fail = function (why) {
      if (MPDecoder.worker) console.log('pictures: the decoder worker stopped (' + why + '); decoding in the frames');
      MPDecoder.ready = false;
      if (MPDecoder.worker) MPDecoder.worker.terminate();
      MPDecoder.worker = null;
      var held = MPDecoder.held;
      MPDecoder.held = {};
      Object.keys(held).forEach(giveBack);
    };
    try {
      MPDecoder.worker = new Worker('decoder-worker.js');
    } catch (e) {
      return;
    }
    var copyIn = function (buffer) {
      if (!buffer) return 0;
      var p = _malloc(buffer.byteLength);
      if (p) HEAPU8.set(new Uint8Array(buffer), p);
      return p;
    };
    MPDecoder.worker.onmessage = function (e) {
      var m = e.data;
      if (m.ready) {
        MPDecoder.ready = true;
        return;
      }
      // Tickets of decodes and encodes are counted apart.
      var key = (m.png !== undefined ? 'e' : 'd') + m.ticket;
      if (!MPDecoder.held[key]) return;
      delete MPDecoder.held[key];
      if (m.png !== undefined) {
        var png = copyIn(m.png), read = png ? copyIn(m.asRead) : 0;
        if (png && m.asRead && !read) {
          _free(png);
          png = 0;
        }
        _mp_encoder_done(m.ticket, png, png ? m.png.byteLength : 0, read);
        return;
      }
      var p = copyIn(m.pixels);
      _mp_decoder_done(m.ticket, p ? m.width : 0, p ? m.height : 0, p);
    };
    MPDecoder.worker.onerror = function (e) { e.preventDefault(); fail(e.message || 'error'); };
  },
  mp_decoder_ready__deps: ['$MPDecoder'],
  mp_decoder_ready: function () { return MPDecoder.ready && MPDecoder.decodes ? 1 : 0; },
  mp_decoder_post__deps: ['$MPDecoder'],
  mp_decoder_post: function (ticket, ptr, size) {
    var bytes = HEAPU8.slice(ptr, ptr + size);
    MPDecoder.held['d' + ticket] = true;
    MPDecoder.worker.postMessage({ticket: ticket, bytes: bytes}, [bytes.buffer]);
  },
  mp_encoder_ready__deps: ['$MPDecoder'],
  mp_encoder_ready: function () { return MPDecoder.ready ? 1 : 0; },
  mp_encoder_post__deps: ['$MPDecoder'],
  mp_encoder_post: function (ticket, ptr, width, height, wantAsRead) {
    var pixels = HEAPU8.slice(ptr, ptr + width * height * 4);
    MPDecoder.held['e' + ticket] = true;
    MPDecoder.worker.postMessage({ticket: ticket, encode: pixels.buffer, width: width, height: height, asRead: !!wantAsRead},
                                 [pixels.buffer]);
  },
});
