// The browser's part of the web activity (engine/jni/web/web_activity.cpp): a picture downloaded
// or offered to the Web Share sheet, an address opened in a new tab. Passed to emcc with the
// engine (hosts/web/web.cmake).
mergeInto(LibraryManager.library, {
  mp_activity_download: function (dataPtr, size, namePtr) {
    var name = UTF8ToString(namePtr);
    var blob = new Blob([HEAPU8.slice(dataPtr, dataPtr + size)], {type: 'image/png'});
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 60000);
    // Where it went, for the parent (hosts/web/page/page_ui.js).
    if (window.mandaporaPage) window.mandaporaPage.showToast('Picture saved to your downloads: ' + name);
  },

  // 1: offered to the share sheet; 0: this browser cannot share files (the caller downloads).
  mp_activity_share: function (dataPtr, size, namePtr) {
    var name = UTF8ToString(namePtr);
    if (typeof File === 'undefined' || !navigator.canShare || !navigator.share) return 0;
    var file = new File([HEAPU8.slice(dataPtr, dataPtr + size)], name, {type: 'image/png'});
    if (!navigator.canShare({files: [file]})) return 0;
    navigator.share({files: [file], title: 'Mandapora'}).catch(function (e) {
      console.log('AppActivity: the share sheet closed: ' + e.name);
    });
    return 1;
  },

  mp_activity_open_tab: function (urlPtr) {
    var w = window.open(UTF8ToString(urlPtr), '_blank');
    if (!w) return 0;
    w.opener = null;
    return 1;
  },
});
