#pragma once
// The web build's writable directory: emscripten's IDBFS, mounted and read back from IndexedDB
// by the page before main runs (index.html). Once installed, every change the files report (each
// settings flush, each picture written or removed) is written back (storage_library.js), so the
// saved data survives a reload.
namespace eng {

void installWebStorage();

}  // namespace eng
