/*
 * Connects the pack list to the browser: installWebPacks loads the manifest, hands over a fetcher
 * and starts the first fetch. The browser later reports bytes, progress or failure through the
 * exported C functions at the end, which pass each report to the shared Packs.
 */
#include "engine/base/web/web_packs.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/packs.h"

extern "C" {
void mp_packs_fetch(int index, const char* url, double bytes);
}

namespace eng {
namespace {

class WebFetcher : public PackFetcher {
public:
    void fetch(int index, const Pack& pack) override { mp_packs_fetch(index, pack.url.c_str(), double(pack.bytes)); }
};

}  // namespace

void installWebPacks() {
    std::vector<uint8_t> text;
    if (!Files::readFile(Files::assetPath("packs.txt"), text)) return;
    if (!Packs::shared().load(std::string(text.begin(), text.end()))) return;
    // Static because Packs is given its address and fetches go on after this function returns. It
    // must be set before fetchNext, which starts the fetching.
    static WebFetcher fetcher;
    Packs::shared().setFetcher(&fetcher);
    Packs::shared().fetchNext();
}

}  // namespace eng

// The browser's answers (packs_library.js). The bytes are the page's to free.
extern "C" EMSCRIPTEN_KEEPALIVE void mp_packs_arrived(int index, const uint8_t* data, double size) {
    // Sizes cross from JavaScript as doubles, which hold whole numbers exactly up to 2^53.
    eng::Packs::shared().arrived(index, data, size_t(size));
}
extern "C" EMSCRIPTEN_KEEPALIVE void mp_packs_failed(int index) { eng::Packs::shared().failed(index); }
extern "C" EMSCRIPTEN_KEEPALIVE void mp_packs_progress(int index, double received) {
    eng::Packs::shared().progress(index, size_t(received));
}
extern "C" EMSCRIPTEN_KEEPALIVE void mp_packs_retry() { eng::Packs::shared().retry(); }
