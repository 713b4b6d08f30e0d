// The page's picture worker, a module of its own run in a Web Worker (engine/render/web/
// decoder-worker.js): the game's own decoder and encoder (runPictureWork, picture_work.h), so
// large pictures wanted ahead decode beside the page's one thread instead of in its frames, and
// the picture writer's saves encode there too.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/render/picture_work.h"

namespace {
// A malloc'd copy (the caller frees it), or null for nothing or when memory runs out.
uint8_t* copyOut(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return nullptr;
    auto* out = static_cast<uint8_t*>(std::malloc(bytes.size()));
    if (out) std::memcpy(out, bytes.data(), bytes.size());
    return out;
}
}  // namespace

// One request of either kind (PictureWork::Kind): data is the PNG's bytes to decode, or width x
// height pixels to encode. out receives width, height, the pixels (decoded, or the PNG as read
// when wantAsRead), the PNG's bytes and their size, the pointers malloc'd (the caller frees them);
// all zero when the work failed.
extern "C" EMSCRIPTEN_KEEPALIVE void mp_worker_run(int kind, const uint8_t* data, int size, int width, int height,
                                                   int wantAsRead, uint32_t* out) {
    for (int i = 0; i < 5; ++i) out[i] = 0;
    eng::PictureWork work;
    work.kind = eng::PictureWork::Kind(kind);
    if (work.kind == eng::PictureWork::Kind::Decode) work.bytes.assign(data, data + size);
    else work.image = {width, height, std::vector<uint8_t>(data, data + size)};
    work.wantAsRead = wantAsRead != 0;
    const eng::PictureWorkResult r = eng::runPictureWork(work);
    if (!r.ok) return;
    uint8_t* pixels = copyOut(r.image.rgba);
    uint8_t* png = copyOut(r.png);
    if ((!r.image.rgba.empty() && !pixels) || (!r.png.empty() && !png)) {
        std::free(pixels);
        std::free(png);
        return;
    }
    out[0] = uint32_t(r.image.width);
    out[1] = uint32_t(r.image.height);
    out[2] = uint32_t(reinterpret_cast<uintptr_t>(pixels));
    out[3] = uint32_t(reinterpret_cast<uintptr_t>(png));
    out[4] = uint32_t(r.png.size());
}
