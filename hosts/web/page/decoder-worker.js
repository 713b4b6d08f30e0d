// The picture decoder's worker: loads mandapora-decoder.js (the game's own PNG decoder, compiled
// on its own) and answers {ticket, bytes} with {ticket, width, height, pixels} (width 0: not
// decoded). The pixels' buffer is handed over, not copied.
'use strict';
var Module = {
  onRuntimeInitialized: function () { postMessage({ready: true}); },
};
importScripts('mandapora-decoder.js');

onmessage = function (e) {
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
