#pragma once
// The web build's writable directory: /data in the page's memory, kept in IndexedDB one entry a
// file (storage_library.js). The store is read into /data before main runs; once installed, each
// file written or removed there goes to the store in a transaction of its own, so the saved data
// survives a reload. Only one tab of the game writes; without IndexedDB nothing is kept, and the
// page says so once.
namespace eng {

void installWebStorage();
// Commits the writes under way now: the page is being hidden or closed.
void flushWebStorage();
// Asks the browser to keep the store when space runs short (once, after the first saved photo).
void keepWebStorage();

}  // namespace eng
