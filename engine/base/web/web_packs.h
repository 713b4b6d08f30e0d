#pragma once
// The page's packs (engine/base/packs.h): the manifest the page's loader wrote beside the assets
// with the first pack (hosts/web/packs_pre.js), and a fetcher that asks the browser for each
// pack in turn (packs_library.js), its bytes and progress handed back between frames.
namespace eng {

// Nothing to do when the page has no manifest (every file then counts as present).
void installWebPacks();

}  // namespace eng
