// What only the web host asks of the page (web_host.cpp): its status and frame count for the
// test hooks on window.mandaporaTest, the address's query parameters, the phone's back button.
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
  // The phone's back button: a history entry of our own, caught when the browser goes back.
  mp_page_catch_back: function () {
    history.pushState({mandapora: true}, '');
    window.addEventListener('popstate', function () {
      history.pushState({mandapora: true}, '');
      _mp_web_back();
    });
  },
  // The page closed or reloaded (a phone may skip visibilitychange): what was saved is kept.
  mp_page_catch_leave: function () {
    window.addEventListener('pagehide', function () { _mp_web_leaving(); });
  },
});
