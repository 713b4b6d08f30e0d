// The writable directory's store in the browser, for engine/base/web/web_storage.cpp: one
// IndexedDB entry a file (its name the key, its bytes the value), read into /data before main
// runs, and each file put or deleted in a transaction of its own as soon as it changes. Only one
// tab of the game writes (a Web Lock held for the page's life); another plays from what it read
// and keeps nothing. A write that fails (the storage full, an abort) is tried again later and on
// the next change; a newer write of the same file makes an older failure moot. Entries that are
// not a file of ours are dropped at start, with one line; the files an earlier build kept through
// emscripten's IDBFS are taken in once. Without IndexedDB the game plays from memory.
// A page that goes takes its unfinished transactions with it (the browser aborts them with the
// document, a big picture's most often), so the bytes of the writes still under way are also put
// in localStorage, which keeps them synchronously; the next page places them over what the store
// gave and, as the writer, puts them in the store, dropping each copy once its write is complete. What the player's parent should know goes to Module.notice (the page's toast).
// Passed to emcc with the engine (hosts/web/web.cmake).
mergeInto(LibraryManager.library, {
  $MPStore__postset: 'addOnPreRun(function () { MPStore.start(); });\n' +
    'Module["storeState"] = function () { return MPStore.state(); };',
  $MPStore: {
    dir: '/data/',
    dbName: 'mandapora',
    db: null,          // null: nothing is kept (no IndexedDB, or it would not open)
    writer: false,     // this tab holds the lock; the others write nothing
    serial: 0,
    latest: {},        // name -> serial of its newest write not yet complete
    waiting: {},       // name -> true: its newest write failed, to be tried again
    running: null,     // the transactions under way (a Set, made at start: emcc copies only plain values)
    full: false,
    retryMs: 0,
    retryTimer: 0,
    said: {},
    carried: {},       // name -> true: its bytes wait in localStorage for a write to complete
    pendingPrefix: 'mandapora-pending:',

    notice: function (key, text) {
      if (MPStore.said[key]) return;
      MPStore.said[key] = true;
      if (Module['notice']) Module['notice'](text);
    },

    // A name the game could have written: what Files::join lets through.
    plainName: function (name) {
      return typeof name === 'string' && name !== '' && name !== '.' && name.indexOf('/') < 0 &&
        name.indexOf('\\') < 0 && name.indexOf('..') < 0 && name.indexOf('\0') < 0 &&
        !/\.tmp$/.test(name);
    },

    bytesOf: function (value) {
      if (value instanceof Uint8Array) return value;
      if (value instanceof ArrayBuffer) return new Uint8Array(value);
      return null;
    },

    start: function () {
      MPStore.running = new Set();
      try { FS.mkdir('/data'); } catch (e) { /* already there */ }
      addRunDependency('saved data');
      // The store read and the lock decided (in either order), then what earlier builds kept.
      var left = 2, read = null;
      var ready = function () {
        if (--left > 0) return;
        var done = function () { removeRunDependency('saved data'); };
        if (!read) return done();
        var taken = MPStore.takePending(read.files);
        var placed = function () { MPStore.writeTaken(taken); done(); };
        if (!MPStore.writer) return MPStore.place(read.files, read.dropped, {}, placed);
        MPStore.migrate(read.files, read.dropped, function (old) { MPStore.place(read.files, read.dropped, old, placed); });
      };
      MPStore.lock(ready);
      MPStore.open(function (files, dropped) {
        if (files) read = {files: files, dropped: dropped};
        ready();
      });
    },

    // The tab that gets the lock writes until it goes; another waits in line for it.
    lock: function (then) {
      if (!navigator.locks) {
        MPStore.writer = true;
        then();
        return;
      }
      var hold = function () {
        MPStore.writer = true;
        return new Promise(function () {});
      };
      navigator.locks.request('mandapora-files', {ifAvailable: true}, function (lock) {
        if (lock) {
          // The writer before then(): the store may have been read already, and ready() decides now.
          MPStore.writer = true;
          then();
          return hold();
        }
        console.info('files: the game is open in another tab; this one keeps nothing until that one closes');
        MPStore.notice('tab', 'Mandapora is open in another tab: what is played here will not be kept.');
        then();
        navigator.locks.request('mandapora-files', function () {
          console.info('files: the other tab closed; this one keeps what changes from now on');
          var p = hold();
          // What that tab could not finish writing as it closed.
          if (MPStore.db) {
            var files = {}, taken = MPStore.takePending(files);
            taken.forEach(function (name) {
              try {
                if (files[name]) FS.writeFile(MPStore.dir + name, files[name]);
                else FS.unlink(MPStore.dir + name);
              } catch (e) { /* already gone */ }
            });
            MPStore.writeTaken(taken);
          }
          return p;
        });
      }).catch(function (e) {
        console.warn('files: no lock on the saved data (' + e.name + '); this tab writes');
        MPStore.writer = true;
        then();
      });
    },

    open: function (then) {
      var none = function (why) {
        MPStore.db = null;
        console.warn('files: ' + why + '; nothing will be kept after the page closes');
        MPStore.notice('none', 'This browser keeps nothing for the game: pictures and settings last only until the page closes.');
        then();
      };
      var request;
      try {
        if (typeof indexedDB === 'undefined' || !indexedDB) return none('this browser has no IndexedDB');
        request = indexedDB.open(MPStore.dbName, 1);
      } catch (e) {
        return none('IndexedDB cannot be opened (' + e.name + ')');
      }
      request.onupgradeneeded = function () { request.result.createObjectStore('files'); };
      request.onblocked = function () { console.info('files: waiting for another tab to let go of an older store'); };
      request.onerror = function (e) {
        e.preventDefault();
        none('IndexedDB would not open (' + (request.error ? request.error.name : 'unknown') + ')');
      };
      request.onsuccess = function () {
        var db = request.result;
        db.onversionchange = function () { db.close(); };
        var tx;
        try {
          tx = db.transaction('files', 'readonly');
        } catch (e) {
          db.close();
          return none('the store cannot be read (' + e.name + ')');
        }
        var files = {}, dropped = [];
        var cursor = tx.objectStore('files').openCursor();
        cursor.onsuccess = function () {
          var c = cursor.result;
          if (!c) return;
          var bytes = MPStore.bytesOf(c.value);
          if (MPStore.plainName(c.key) && bytes) files[c.key] = bytes;
          else dropped.push(c.key);
          c.continue();
        };
        tx.oncomplete = function () {
          MPStore.db = db;
          then(files, dropped);
        };
        tx.onabort = function () {
          db.close();
          none('the store could not be read (' + (tx.error ? tx.error.name : 'aborted') + ')');
        };
      };
    },

    // What emscripten's IDBFS kept for earlier builds (database '/data', entries {timestamp, mode,
    // contents} under '/data/NAME'): its files that the store lacks are taken (whatever their
    // timestamp), the rest counted as dropped; the old database then goes. then(old): name ->
    // bytes taken.
    migrate: function (files, dropped, then) {
      var old = {}, request;
      var finish = function () { then(old); };
      try {
        request = indexedDB.open('/data');
      } catch (e) {
        return finish();
      }
      var fresh = false;
      request.onupgradeneeded = function (e) {
        // None there: made only by this open, so it is undone.
        fresh = e.oldVersion === 0;
        if (fresh) request.transaction.abort();
      };
      request.onerror = function (e) { e.preventDefault(); finish(); };
      request.onsuccess = function () {
        var db = request.result;
        if (fresh || !db.objectStoreNames.contains('FILE_DATA')) {
          db.close();
          return finish();
        }
        var tx, cursor;
        try {
          tx = db.transaction('FILE_DATA', 'readonly');
          cursor = tx.objectStore('FILE_DATA').openCursor();
        } catch (e) {
          db.close();
          return finish();
        }
        cursor.onsuccess = function () {
          var c = cursor.result;
          if (!c) return;
          var key = String(c.key), v = c.value;
          var name = key.indexOf(MPStore.dir) === 0 ? key.substring(MPStore.dir.length) : null;
          var bytes = v && typeof v === 'object' ? MPStore.bytesOf(v.contents) : null;
          var isFile = v && typeof v === 'object' && typeof v.mode === 'number' && (v.mode & 0xF000) === 0x8000;
          if (key === '/data') { /* the folder itself */ }
          else if (name !== null && MPStore.plainName(name) && isFile && bytes) { if (!files[name]) old[name] = bytes; }
          else dropped.push(key);
          c.continue();
        };
        tx.oncomplete = function () {
          db.close();
          var names = Object.keys(old);
          var gone = function () {
            indexedDB.deleteDatabase('/data');
            if (names.length) console.info('files: ' + names.length + ' saved ' + (names.length === 1 ? 'file' : 'files') + ' of an earlier build kept: ' + names.join(', '));
            finish();
          };
          if (!names.length) return gone();
          // Into the store first: the old database goes only once they are safe.
          try {
            var put = MPStore.db.transaction('files', 'readwrite');
            names.forEach(function (n) { put.objectStore('files').put(old[n], n); });
            put.oncomplete = gone;
            put.onabort = finish;
          } catch (e) {
            finish();
          }
        };
        tx.onabort = function () { db.close(); finish(); };
      };
    },

    // The files into /data, then what was not a file of ours out of the store, said once.
    place: function (files, dropped, old, then) {
      Object.keys(old).forEach(function (name) { files[name] = old[name]; });
      Object.keys(files).forEach(function (name) {
        try {
          FS.writeFile(MPStore.dir + name, files[name]);
        } catch (e) {
          delete files[name];
          dropped.push(name);
        }
      });
      if (dropped.length) {
        console.warn('files: ' + dropped.length + ' damaged ' + (dropped.length === 1 ? 'entry' : 'entries') +
          ' in the browser\'s storage dropped: ' + dropped.map(function (k) { return JSON.stringify(String(k)); }).join(', '));
        if (MPStore.writer) {
          try {
            var tx = MPStore.db.transaction('files', 'readwrite');
            var store = tx.objectStore('files');
            // Not one an earlier build's file has just replaced.
            dropped.forEach(function (k) {
              if (typeof k === 'string' && files[k]) return;
              try { store.delete(k); } catch (e) { /* a key IndexedDB itself refuses */ }
            });
          } catch (e) { /* tried again at the next start */ }
        }
      }
      then();
    },

    // The file's current bytes (or its removal) to the store, in a transaction of its own.
    write: function (name) {
      if (!MPStore.db) return;
      if (!MPStore.writer) {
        console.info('files: ' + name + ' changed; not kept, the game is open in another tab');
        return;
      }
      var path = MPStore.dir + name, data = null;
      try {
        if (FS.isFile(FS.stat(path).mode)) data = FS.readFile(path);
      } catch (e) { /* removed */ }
      var serial = ++MPStore.serial;
      MPStore.latest[name] = serial;
      var tx;
      try {
        tx = MPStore.db.transaction('files', 'readwrite');
        var store = tx.objectStore('files');
        if (data) store.put(data, name);
        else store.delete(name);
      } catch (e) {
        if (tx) try { tx.abort(); } catch (e2) { /* already over */ }
        MPStore.failed(name, serial, e);
        return;
      }
      MPStore.running.add(tx);
      tx.oncomplete = function () {
        MPStore.running.delete(tx);
        if (MPStore.latest[name] !== serial) return;
        delete MPStore.latest[name];
        delete MPStore.waiting[name];
        if (MPStore.carried[name]) {
          delete MPStore.carried[name];
          try { localStorage.removeItem(MPStore.pendingPrefix + name); } catch (e) { /* kept a while longer */ }
        }
        if (MPStore.full && !Object.keys(MPStore.waiting).length) {
          MPStore.full = false;
          MPStore.retryMs = 0;
          MPStore.said.full = false;
          console.info('files: the browser\'s storage took the saved data again');
          if (Module['notice']) Module['notice']('The game\'s pictures and settings are saved again.');
        }
      };
      // An error of the request aborts the transaction; quota errors arrive here.
      tx.onabort = function () {
        MPStore.running.delete(tx);
        MPStore.failed(name, serial, tx.error);
      };
    },

    failed: function (name, serial, error) {
      if (MPStore.latest[name] !== serial) return;  // a newer write of it is under way
      delete MPStore.latest[name];
      MPStore.waiting[name] = true;
      var why = error ? error.name + (error.message ? ': ' + error.message : '') : 'aborted';
      if (error && error.name === 'QuotaExceededError') {
        if (!MPStore.full) {
          MPStore.full = true;
          console.warn('files: the browser\'s storage is full; ' + name + ' is kept in memory and tried again');
          MPStore.notice('full', 'The browser\'s storage is full: the newest pictures and settings are not saved. Free some space and they will be.');
        }
      } else {
        console.error('files: ' + name + ' could not be written to the browser\'s storage (' + why + '); tried again later');
      }
      MPStore.retryLater();
    },

    // Waiting files again after 2 s, then 4, 8, ... up to a minute, until they go through.
    retryLater: function () {
      if (MPStore.retryTimer) return;
      MPStore.retryMs = Math.min(60000, MPStore.retryMs ? MPStore.retryMs * 2 : 2000);
      MPStore.retryTimer = setTimeout(function () {
        MPStore.retryTimer = 0;
        Object.keys(MPStore.waiting).forEach(function (name) {
          if (!(name in MPStore.latest)) MPStore.write(name);
        });
      }, MPStore.retryMs);
    },

    // The page is going: writes still under way are made again in transactions of the going
    // page's own (one begun just before it went may be dropped with it; a write is the file's
    // whole bytes, so twice is harmless), and all are committed now.
    flush: function () {
      var since = MPStore.flushedUpTo || 0;
      Object.keys(MPStore.latest).forEach(function (name) {
        if (MPStore.latest[name] > since) MPStore.write(name);
      });
      MPStore.flushedUpTo = MPStore.serial;
      MPStore.running.forEach(function (tx) {
        try { if (tx.commit) tx.commit(); } catch (e) { /* already committing */ }
      });
      MPStore.keepPending();
    },

    // The bytes of every write not yet complete (or its removal) into localStorage: 'P' and the
    // bytes one character each, or 'D'.
    keepPending: function () {
      if (!MPStore.db || !MPStore.writer) return;
      var names = {};
      Object.keys(MPStore.latest).concat(Object.keys(MPStore.waiting)).forEach(function (n) { names[n] = true; });
      Object.keys(names).forEach(function (name) {
        var path = MPStore.dir + name, value = 'D';
        try {
          if (FS.isFile(FS.stat(path).mode)) {
            var a = FS.readFile(path), parts = [];
            for (var i = 0; i < a.length; i += 8192) parts.push(String.fromCharCode.apply(null, a.subarray(i, i + 8192)));
            value = 'P' + parts.join('');
          }
        } catch (e) { /* removed */ }
        try {
          localStorage.setItem(MPStore.pendingPrefix + name, value);
          MPStore.carried[name] = true;
        } catch (e) {
          console.warn('files: ' + name + ' may be lost if the page goes now (' + e.name + ')');
        }
      });
    },

    // The writes an earlier page left unfinished, over files (name -> bytes; a removal deletes
    // the name); their names.
    takePending: function (files) {
      var taken = [];
      try {
        if (typeof localStorage === 'undefined' || !localStorage) return taken;
        for (var i = 0; i < localStorage.length; ++i) {
          var key = localStorage.key(i);
          if (!key || key.indexOf(MPStore.pendingPrefix) !== 0) continue;
          var name = key.substring(MPStore.pendingPrefix.length), v = localStorage.getItem(key);
          if (!MPStore.plainName(name) || !v || (v[0] !== 'P' && v[0] !== 'D')) {
            localStorage.removeItem(key);
            --i;
            continue;
          }
          if (v[0] === 'D') {
            delete files[name];
          } else {
            var a = new Uint8Array(v.length - 1);
            for (var j = 1; j < v.length; ++j) a[j - 1] = v.charCodeAt(j);
            files[name] = a;
          }
          taken.push(name);
        }
      } catch (e) {
        console.warn('files: the writes a closed page left could not be read (' + e.name + ')');
      }
      if (taken.length) console.info('files: kept what the page before left unfinished: ' + taken.join(', '));
      return taken;
    },

    // The writer puts the taken files (now in /data) into the store; each copy goes once it is in.
    writeTaken: function (taken) {
      if (!MPStore.writer) return;
      taken.forEach(function (name) {
        MPStore.carried[name] = true;
        MPStore.write(name);
      });
    },

    state: function () {
      return {kept: !!MPStore.db, writer: MPStore.writer, full: MPStore.full,
              writing: Object.keys(MPStore.latest).length, waiting: Object.keys(MPStore.waiting).length};
    },
  },

  mp_store_changed__deps: ['$MPStore'],
  mp_store_changed: function (pathPtr) {
    var path = UTF8ToString(pathPtr);
    if (path.indexOf(MPStore.dir) !== 0) return;
    var name = path.substring(MPStore.dir.length);
    if (!MPStore.plainName(name)) return;
    // A change while the file waits for space tries it again now.
    MPStore.write(name);
  },

  mp_store_flush__deps: ['$MPStore'],
  mp_store_flush: function () { MPStore.flush(); },

  // Asked once the player has kept something worth keeping (the first saved photo).
  mp_store_persist__deps: ['$MPStore'],
  mp_store_persist: function () {
    if (MPStore.said.persist || !navigator.storage || !navigator.storage.persist) return;
    MPStore.said.persist = true;
    navigator.storage.persist().then(function (granted) {
      console.info('files: the browser ' + (granted ? 'keeps' : 'may still clear') + ' the saved data' +
        (granted ? '' : ' when space runs short'));
    }).catch(function () {});
  },
});
