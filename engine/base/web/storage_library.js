// The writable directory's way back to IndexedDB, for engine/base/web/web_storage.cpp: written
// back after each write; writes that come while a sync runs are taken by one more sync after it.
// Passed to emcc with the engine (hosts/web/web.cmake).
mergeInto(LibraryManager.library, {
  $MPStore: {busy: false, again: false},
  mp_store_sync__deps: ['$MPStore'],
  mp_store_sync: function () {
    if (MPStore.busy) {
      MPStore.again = true;
      return;
    }
    MPStore.busy = true;
    FS.syncfs(false, function (err) {
      MPStore.busy = false;
      if (err) console.error('files: the saved data could not be written to the browser\'s storage: ' + err);
      if (MPStore.again) {
        MPStore.again = false;
        _mp_store_sync();
      }
    });
  },
});
