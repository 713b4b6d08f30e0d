// The page's picture decoder and encoder, a module of its own run in a Web Worker (hosts/web/page/
// decoder-worker.js): PNG bytes in, premultiplied RGBA out, the same decoder as the game's, so
// large pictures wanted ahead decode beside the page's one thread instead of in its frames; and
// the picture writer's saves the other way round.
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

// The PNG's bytes (malloc'd, the caller frees them), or null; its size through pngSize, and with
// wantAsRead the pixels decoding it gives (malloc'd too) through asRead.
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* mp_worker_encode(const uint8_t* rgba, int width, int height, int wantAsRead,
                                                          int* pngSize, uint8_t** asRead) {
    *pngSize = 0;
    *asRead = nullptr;
    eng::Image image{width, height, std::vector<uint8_t>(rgba, rgba + size_t(width) * size_t(height) * 4)};
    std::vector<uint8_t> encoded;
    eng::Image read;
    if (!eng::encodePNG(image, encoded, wantAsRead ? &read : nullptr)) return nullptr;
    auto* out = static_cast<uint8_t*>(std::malloc(encoded.size()));
    if (!out) return nullptr;
    if (wantAsRead) {
        *asRead = static_cast<uint8_t*>(std::malloc(read.rgba.size()));
        if (!*asRead) {
            std::free(out);
            return nullptr;
        }
        std::memcpy(*asRead, read.rgba.data(), read.rgba.size());
    }
    std::memcpy(out, encoded.data(), encoded.size());
    *pngSize = int(encoded.size());
    return out;
}
