// The page's side of the picture worker (engine/render/web/worker_library.js posts to
// decoder-worker.js, which runs hosts/web/decoder_worker.cpp): a request goes out with a ticket,
// its answer comes back through mp_worker_done, whatever its kind.
#include "engine/render/picture_work.h"

#include <emscripten.h>

#include <cstdlib>
#include <map>
#include <utility>

extern "C" {
int mp_worker_ready(int kind);
void mp_worker_post(uint32_t ticket, int kind, const uint8_t* data, int size, int width, int height, int wantAsRead);
}

namespace eng {

namespace {
std::map<uint32_t, std::function<void(PictureWorkResult)>>& waiting() {
    static std::map<uint32_t, std::function<void(PictureWorkResult)>> w;
    return w;
}
uint32_t nextTicket = 1;
}  // namespace

bool pictureWorkerReady(PictureWork::Kind kind) { return mp_worker_ready(int(kind)) != 0; }

void postPictureWork(const PictureWork& work, std::function<void(PictureWorkResult)> done) {
    const uint32_t ticket = nextTicket++;
    waiting()[ticket] = std::move(done);
    const bool decode = work.kind == PictureWork::Kind::Decode;
    const std::vector<uint8_t>& data = decode ? work.bytes : work.image.rgba;
    mp_worker_post(ticket, int(work.kind), data.data(), int(data.size()), decode ? 0 : work.image.width,
                   decode ? 0 : work.image.height, work.wantAsRead ? 1 : 0);
}

}  // namespace eng

// ok: the work was done. pixels (width x height: decoded, or the encoded PNG as read) and png are
// made with malloc by the page (freed here), or null.
extern "C" EMSCRIPTEN_KEEPALIVE void mp_worker_done(uint32_t ticket, int ok, int width, int height, uint8_t* pixels,
                                                   uint8_t* png, int pngSize) {
    eng::PictureWorkResult r;
    r.ok = ok != 0;
    if (r.ok && pixels && width > 0 && height > 0) {
        r.image.width = width;
        r.image.height = height;
        r.image.rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    }
    if (r.ok && png) r.png.assign(png, png + pngSize);
    std::free(pixels);
    std::free(png);
    auto& w = eng::waiting();
    auto it = w.find(ticket);
    if (it == w.end()) return;
    auto done = std::move(it->second);
    w.erase(it);
    done(std::move(r));
}
