// The picture decoder's worker: loads mandapora-decoder.js (the game's own PNG decoder and
// encoder, compiled on its own) and answers {ticket, bytes} with {ticket, width, height, pixels}
// (width 0: not decoded), and {ticket, encode: pixels, width, height, asRead} with {ticket, png,
// asRead} (png null: not encoded). Buffers are handed over, not copied.
'use strict';
var Module = {
  onRuntimeInitialized: function () { postMessage({ready: true}); },
};
importScripts('mandapora-decoder.js');

function encode(m) {
  var input = Module._malloc(m.encode.byteLength);
  var outs = Module._malloc(8);
  Module.HEAPU8.set(new Uint8Array(m.encode), input);
  var out = Module._mp_worker_encode(input, m.width, m.height, m.asRead ? 1 : 0, outs, outs + 4);
  Module._free(input);
  var size = Module.HEAP32[outs >> 2], read = Module.HEAPU32[(outs >> 2) + 1];
  Module._free(outs);
  if (!out) {
    postMessage({ticket: m.ticket, png: null, asRead: null});
    return;
  }
  var png = Module.HEAPU8.slice(out, out + size).buffer;
  Module._free(out);
  var asRead = null;
  if (read) {
    asRead = Module.HEAPU8.slice(read, read + m.width * m.height * 4).buffer;
    Module._free(read);
  }
  postMessage({ticket: m.ticket, png: png, asRead: asRead}, asRead ? [png, asRead] : [png]);
}

onmessage = function (e) {
  if (e.data.encode) {
    encode(e.data);
    return;
  }
  var bytes = e.data.bytes;
  var input = Module._malloc(bytes.length);
  var dims = Module._malloc(8);
  Module.HEAPU8.set(bytes, input);
  var out = Module._mp_worker_decode(input, bytes.length, dims, dims + 4);
  var width = Module.HEAP32[dims >> 2], height = Module.HEAP32[(dims >> 2) + 1];
  Module._free(input);
  Module._free(dims);
  if (!out) {
    postMessage({ticket: e.data.ticket, width: 0, height: 0, pixels: null});
    return;
  }
  var pixels = Module.HEAPU8.slice(out, out + width * height * 4);
  Module._free(out);
  postMessage({ticket: e.data.ticket, width: width, height: height, pixels: pixels.buffer}, [pixels.buffer]);
};
