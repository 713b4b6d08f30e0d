#pragma once
// Work on pictures done off the engine thread, one request model for both kinds: decoding a PNG's
// bytes to pixels, and encoding pixels to a PNG (with the pixels decoding it gives, when asked).
// runPictureWork does the work itself wherever it runs: on the decode queue's and the picture
// writer's threads, on the engine thread in place, and in the browser's worker
// (hosts/web/decoder_worker.cpp). Where the engine may start no threads of its own (the web page),
// postPictureWork hands a request to that worker instead (engine/render/web/picture_work.cpp);
// the answer comes back on the engine thread between frames, never within the call, through one
// ticket map and one completion. Until the worker is ready, or where there is none, callers run
// the work in place.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/threads.h"
#include "engine/render/image.h"

namespace eng {

struct PictureWork {
    enum class Kind : int { Decode = 0, Encode = 1 };
    Kind kind = Kind::Decode;
    std::vector<uint8_t> bytes;  // decode: the PNG's
    Image image;                 // encode: the pixels
    bool wantAsRead = false;     // encode: also what decoding the PNG gives
};

struct PictureWorkResult {
    bool ok = false;
    Image image;               // decode: the pixels; encode: as read, when asked
    std::vector<uint8_t> png;  // encode
    std::string failure;       // what went wrong beyond a damaged file (out of memory)
};

// Never throws: nothing a file holds may end the process.
PictureWorkResult runPictureWork(const PictureWork& work);

#if !ENG_THREADS
// Whether the browser's worker takes work of this kind now.
bool pictureWorkerReady(PictureWork::Kind kind);
// A worker that stops hands its requests back as not done (ok false): the caller then runs them
// in place.
void postPictureWork(const PictureWork& work, std::function<void(PictureWorkResult)> done);
#endif

}  // namespace eng
