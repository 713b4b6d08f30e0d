// The page's side of the worker's encoder (hosts/web/decoder_worker.cpp): pixels go to it through
// hosts/web/web_library.js, the PNG's bytes (and the pixels as read back) return through
// mp_encoder_done.
#include "engine/render/async_encode.h"

#include <emscripten.h>

#include <cstdlib>
#include <map>
#include <utility>

extern "C" {
int mp_encoder_ready();
void mp_encoder_post(uint32_t ticket, const uint8_t* rgba, int width, int height, int wantAsRead);
}

namespace eng {

namespace {
using Done = std::function<void(bool, std::vector<uint8_t>, Image)>;
std::map<uint32_t, std::pair<Done, Image>>& waiting() {
    static std::map<uint32_t, std::pair<Done, Image>> w;
    return w;
}
uint32_t nextTicket = 1;
}  // namespace

bool asyncEncodeReady() { return mp_encoder_ready() != 0; }

void encodeAsync(const Image& image, bool wantAsRead, Done done) {
    const uint32_t ticket = nextTicket++;
    waiting()[ticket] = {std::move(done), Image{image.width, image.height, {}}};
    mp_encoder_post(ticket, image.rgba.data(), image.width, image.height, wantAsRead ? 1 : 0);
}

}  // namespace eng

// png and asRead: made with malloc by the page (freed here), or null; png null: not encoded.
extern "C" EMSCRIPTEN_KEEPALIVE void mp_encoder_done(uint32_t ticket, uint8_t* png, int pngSize, uint8_t* asRead) {
    auto& w = eng::waiting();
    auto it = w.find(ticket);
    if (it == w.end()) {
        std::free(png);
        std::free(asRead);
        return;
    }
    auto [done, read] = std::move(it->second);
    w.erase(it);
    const bool ok = png != nullptr;
    std::vector<uint8_t> bytes;
    if (ok) bytes.assign(png, png + pngSize);
    if (ok && asRead) read.rgba.assign(asRead, asRead + size_t(read.width) * size_t(read.height) * 4);
    else read = eng::Image{};
    std::free(png);
    std::free(asRead);
    done(ok, std::move(bytes), std::move(read));
}
