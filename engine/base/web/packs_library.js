// The page's fetch of one pack for engine/base/web/web_packs.cpp: the bytes streamed (progress
// as they come), copied into the engine's memory and handed over; a network error or a short
// answer is a failure, tried again five seconds later or as the browser comes back online.
// Passed to emcc with the engine (hosts/web/web.cmake).
mergeInto(LibraryManager.library, {
  $MPPacks: {online: false},
  mp_packs_fetch__deps: ['$MPPacks'],
  mp_packs_fetch: function (index, urlPtr, bytes) {
    var url = UTF8ToString(urlPtr);
    if (!MPPacks.online) {
      MPPacks.online = true;
      window.addEventListener('online', function () { _mp_packs_retry(); });
    }
    var fail = function (why) {
      console.error('mandapora: pack ' + url + ' did not arrive: ' + why);
      _mp_packs_failed(index);
      // Nothing is fetched until a retry: by itself a little later, or at once when the browser
      // says it is back online (a scene waiting offers a button too).
      setTimeout(function () { _mp_packs_retry(); }, 5000);
    };
    fetch(url).then(function (r) {
      if (!r.ok) return fail('HTTP ' + r.status);
      var body = new Uint8Array(bytes), got = 0;
      var reader = r.body.getReader();
      var pump = function () {
        return reader.read().then(function (part) {
          if (part.done) {
            if (got !== bytes) return fail(got + ' of ' + bytes + ' bytes');
            if (self.mandaporaLoader && self.mandaporaLoader.keep) self.mandaporaLoader.keep(url, body);
            var ptr = _malloc(Math.max(1, bytes));
            HEAPU8.set(body, ptr);
            _mp_packs_arrived(index, ptr, bytes);
            _free(ptr);
            if (typeof MPAudio !== 'undefined' && MPAudio.retryMissing) MPAudio.retryMissing();
            return;
          }
          if (got + part.value.length > bytes) return fail('more than ' + bytes + ' bytes');
          body.set(part.value, got);
          got += part.value.length;
          _mp_packs_progress(index, got);
          return pump();
        });
      };
      return pump();
    }).catch(function (e) { fail(e && e.message ? e.message : String(e)); });
  },
});
