// The picture worker: loads mandapora-decoder.js (the game's own PNG decoder and encoder,
// compiled on its own) and answers each request {ticket, encode, data, width, height, asRead}
// (decodes the PNG bytes in data, or with encode encodes the width x height pixels in data) with
// {ticket, ok, width, height, pixels, png}: the pixels decoded (or, asked for, the PNG as read)
// and the PNG encoded, null where there are none. Buffers are handed over, not copied.
'use strict';
var Module = {
  onRuntimeInitialized: function () { postMessage({ready: true}); },
};
importScripts('mandapora-decoder.js');

onmessage = function (e) {
  var m = e.data;
  var data = new Uint8Array(m.data);
  var input = Module._malloc(data.length);
  var outs = Module._malloc(20);
  Module.HEAPU8.set(data, input);
  Module._mp_worker_run(m.encode ? 1 : 0, input, data.length, m.width, m.height, m.asRead ? 1 : 0, outs);
  Module._free(input);
  var o = outs >> 2;
  var width = Module.HEAPU32[o], height = Module.HEAPU32[o + 1];
  var p = Module.HEAPU32[o + 2], q = Module.HEAPU32[o + 3], size = Module.HEAPU32[o + 4];
  Module._free(outs);
  var reply = {ticket: m.ticket, ok: !!(p || q), width: width, height: height, pixels: null, png: null};
  var moved = [];
  if (p) {
    reply.pixels = Module.HEAPU8.slice(p, p + width * height * 4).buffer;
    Module._free(p);
    moved.push(reply.pixels);
  }
  if (q) {
    reply.png = Module.HEAPU8.slice(q, q + size).buffer;
    Module._free(q);
    moved.push(reply.png);
  }
  postMessage(reply, moved);
};
