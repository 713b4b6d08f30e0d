// The page's side of the decoder worker (hosts/web/decoder_worker.cpp, started by the page): bytes
// go to it through hosts/web/web_library.js, pixels come back through mp_decoder_done.
#include "engine/render/async_decode.h"

#include <emscripten.h>

#include <cstdlib>
#include <map>
#include <utility>

extern "C" {
int mp_decoder_ready();
void mp_decoder_post(uint32_t ticket, const uint8_t* bytes, int size);
}

namespace eng {

namespace {
std::map<uint32_t, std::function<void(bool, Image)>>& waiting() {
    static std::map<uint32_t, std::function<void(bool, Image)>> w;
    return w;
}
uint32_t nextTicket = 1;
}  // namespace

bool asyncDecodeReady() { return mp_decoder_ready() != 0; }

void decodeAsync(std::vector<uint8_t> bytes, std::function<void(bool, Image)> done) {
    const uint32_t ticket = nextTicket++;
    waiting()[ticket] = std::move(done);
    mp_decoder_post(ticket, bytes.data(), int(bytes.size()));
}

}  // namespace eng

// pixels: premultiplied RGBA made with malloc by the page (freed here), or null when not decoded.
extern "C" EMSCRIPTEN_KEEPALIVE void mp_decoder_done(uint32_t ticket, int width, int height, uint8_t* pixels) {
    auto& w = eng::waiting();
    auto it = w.find(ticket);
    eng::Image image;
    const bool ok = pixels && width > 0 && height > 0;
    if (ok) {
        image.width = width;
        image.height = height;
        image.rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    }
    std::free(pixels);
    if (it == w.end()) return;
    auto done = std::move(it->second);
    w.erase(it);
    done(ok, std::move(image));
}
