// The picture worker's page side, called from engine/render/web/picture_work.cpp (and started by
// the web host): each request, to decode PNG bytes or encode pixels, goes to decoder-worker.js by
// message with its ticket, handed over, not copied; what comes back is copied into the game's
// heap and given to mp_worker_done, whatever its kind. Passed to emcc with the engine
// (hosts/web/web.cmake).
mergeInto(LibraryManager.library, {
  // Ready once its module has loaded; a worker that fails hands back every request it held as not
  // done, and the game decodes and encodes from then on in its frames. It decodes for the game
  // only when started with decodes (script mode decodes in its frames); it always encodes.
  $MPDecoder: {worker: null, ready: false, decodes: false, held: {}},
  mp_decoder_start__deps: ['$MPDecoder'],
  mp_decoder_start: function (decodes) {
    if (typeof Worker === 'undefined') return;
    MPDecoder.decodes = !!decodes;
    var fail = function (why) {
      if (MPDecoder.worker) console.log('pictures: the decoder worker stopped (' + why + '); decoding in the frames');
      MPDecoder.ready = false;
      if (MPDecoder.worker) MPDecoder.worker.terminate();
      MPDecoder.worker = null;
      var held = MPDecoder.held;
      MPDecoder.held = {};
      Object.keys(held).forEach(function (t) { _mp_worker_done(+t, 0, 0, 0, 0, 0, 0); });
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
      if (!MPDecoder.held[m.ticket]) return;
      delete MPDecoder.held[m.ticket];
      var pixels = copyIn(m.pixels), png = copyIn(m.png);
      var ok = m.ok && (!m.pixels || pixels) && (!m.png || png);
      if (!ok) {
        if (pixels) _free(pixels);
        if (png) _free(png);
        pixels = png = 0;
      }
      _mp_worker_done(m.ticket, ok ? 1 : 0, m.width, m.height, pixels, png, png ? m.png.byteLength : 0);
    };
    MPDecoder.worker.onerror = function (e) { e.preventDefault(); fail(e.message || 'error'); };
  },
  // kind: 0 decode, 1 encode (PictureWork::Kind).
  mp_worker_ready__deps: ['$MPDecoder'],
  mp_worker_ready: function (kind) { return MPDecoder.ready && (kind !== 0 || MPDecoder.decodes) ? 1 : 0; },
  mp_worker_post__deps: ['$MPDecoder'],
  mp_worker_post: function (ticket, kind, ptr, size, width, height, wantAsRead) {
    var data = HEAPU8.slice(ptr, ptr + size);
    MPDecoder.held[ticket] = true;
    MPDecoder.worker.postMessage({ticket: ticket, encode: kind === 1, data: data.buffer, width: width, height: height,
                                  asRead: !!wantAsRead}, [data.buffer]);
  },
});
