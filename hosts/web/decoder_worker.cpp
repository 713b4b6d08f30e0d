// The page's picture decoder, a module of its own run in a Web Worker (hosts/web/page/
// decoder-worker.js): PNG bytes in, premultiplied RGBA out, the same decoder as the game's, so
// large pictures wanted ahead decode beside the page's one thread instead of in its frames.
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/render/image.h"

// The pixels (malloc'd, the caller frees them), or null; width and height through the pointers.
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* mp_worker_decode(const uint8_t* bytes, int size, int* width, int* height) {
    std::vector<uint8_t> in(bytes, bytes + size);
    eng::Image image;
    std::string error;
    *width = *height = 0;
    if (!eng::decodePNG(in, image, error)) return nullptr;
    auto* out = static_cast<uint8_t*>(std::malloc(image.rgba.size()));
    if (!out) return nullptr;
    std::memcpy(out, image.rgba.data(), image.rgba.size());
    *width = image.width;
    *height = image.height;
    return out;
}
