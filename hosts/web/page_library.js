// What only the web host asks of the page (web_host.cpp): its status and frame count for the
// test hooks on window.mandaporaTest, the address's query parameters, the hold for the start tap,
// the phone's back button, leaving the page after the exit popup's yes, and the live tests' hooks
// on the scene changes, the nodes and the packs.
// The engine's web backends bring their own libraries, beside them.
mergeInto(LibraryManager.library, {
  mp_page_set_status: function (textPtr) {
    if (window.mandaporaTest) window.mandaporaTest.status = UTF8ToString(textPtr);
  },
  mp_page_set_frames: function (frames) {
    var t = window.mandaporaTest;
    if (!t) return;
    t.frames = frames;
    // Milliseconds from the navigation to the first frame drawn (the start-up figure).
    if (frames > 0 && t.firstFrameMs === undefined) t.firstFrameMs = performance.now();
  },
  // A query parameter of the page's address into buf (cut to size); -1 when it is absent.
  mp_page_query: function (namePtr, buf, size) {
    var v = new URLSearchParams(location.search).get(UTF8ToString(namePtr));
    if (v === null) return -1;
    stringToUTF8(v, buf, size);
    return lengthBytesUTF8(v);
  },
  // Whether the game waits for the start tap at its first frame (the loading screen's play button).
  mp_page_hold_for_tap: function () {
    return window.mandaporaLoader && mandaporaLoader.holdForTap() ? 1 : 0;
  },
  // The held first frame is on the canvas: the loading screen shows its play button.
  mp_page_held: function () {
    if (window.mandaporaLoader) mandaporaLoader.engineHeld();
  },
  // The phone's back button: a history entry of our own, caught when the browser goes back.
  mp_page_catch_back: function () {
    history.pushState({mandapora: true}, '');
    Module.mpBackTrap = function () {
      history.pushState({mandapora: true}, '');
      _mp_web_back();
    };
    window.addEventListener('popstate', Module.mpBackTrap);
  },
  // The exit popup's yes: an installed app closes its window; a tab goes back to where the child
  // came from, past the back button's entry and the page's own. Where neither happens the game's
  // end screen stays (window.mandaporaTest.leaving says which was tried).
  mp_page_leave: function () {
    // A tab in full screen (the start tap asks for it) matches display-mode fullscreen too: only
    // without a full-screen element is that the installed app's own.
    var fullApp = matchMedia('(display-mode: fullscreen)').matches && !document.fullscreenElement;
    var installed = navigator.standalone === true || fullApp || ['standalone', 'minimal-ui'].some(function (m) {
      return matchMedia('(display-mode: ' + m + ')').matches;
    });
    var t = window.mandaporaTest;
    if (installed) {
      if (t) t.leaving = 'close';
      window.close();
      // Closed, or refused (a window the browser will not let a page close): then as a tab.
      if (window.closed) return;
    }
    if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(function () {});
    // Entries of our own: the page's and the back button's above it.
    var ours = Module.mpBackTrap ? 2 : 1;
    if (history.length > ours) {
      if (t) t.leaving = 'back';
      if (Module.mpBackTrap) window.removeEventListener('popstate', Module.mpBackTrap);
      history.go(-ours);
      return;
    }
    if (t) t.leaving = 'stay';
  },
  // The page closed or reloaded (a phone may skip visibilitychange): what was saved is kept.
  mp_page_catch_leave: function () {
    window.addEventListener('pagehide', function () { _mp_web_leaving(); });
  },
  // At main's start: the hooks a live test plays and measures with (docs/web.md).
  mp_page_add_test_hooks: function () {
    var t = window.mandaporaTest;
    if (!t) return;
    t.sceneChanges = [];
    t.nodePoint = function (name, x, y) {
      var own = x !== undefined;
      var at = function (axis) {
        return Module.ccall('mp_web_node_point', 'number', ['string', 'number', 'number', 'number', 'number'],
                            [name, own ? 1 : 0, own ? x : 0, own ? y : 0, axis]);
      };
      var px = at(0);
      return isNaN(px) ? null : {x: px, y: at(1)};
    };
    t.packsMissing = function () { return Module.ccall('mp_web_packs_missing', 'number'); };
    t.scriptCommands = function () {
      var count = function (which) { return Module.ccall('mp_web_script_commands', 'number', ['number'], [which]); };
      return {run: count(1), of: count(0)};
    };
  },
  // A scene change asked for (what: 0 opens at once, 1 waits for its packs) or, after a wait,
  // opening (2): each change one entry, its wait in milliseconds of the page's clock.
  mp_page_scene_change: function (namePtr, what) {
    var t = window.mandaporaTest;
    if (!t || !t.sceneChanges) return;
    var name = UTF8ToString(namePtr), now = performance.now();
    if (what === 2) {
      for (var i = t.sceneChanges.length - 1; i >= 0; --i) {
        var c = t.sceneChanges[i];
        if (c.scene === name && c.waitedMs === null) {
          c.waitedMs = now - c.askedMs;
          break;
        }
      }
      return;
    }
    t.sceneChanges.push({scene: name, askedMs: now, waited: what === 1, waitedMs: what === 1 ? null : 0});
  },
});
