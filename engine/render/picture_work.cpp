/*
 * Runs one decode or encode request on the calling thread, turning a std::exception into a failed
 * result.
 */
#include "engine/render/picture_work.h"

#include <exception>

namespace eng {

PictureWorkResult runPictureWork(const PictureWork& work) {
    PictureWorkResult r;
    try {
        if (work.kind == PictureWork::Kind::Decode) {
            std::string error;
            r.ok = decodePNG(work.bytes, r.image, error);
        } else {
            r.ok = encodePNG(work.image, r.png, work.wantAsRead ? &r.image : nullptr);
        }
    } catch (const std::exception& e) {
        // Resets ok and any partial output; failure is set only here, so it stays empty when the
        // codec merely returns false.
        r = PictureWorkResult{};
        r.failure = e.what();
    }
    if (!r.ok) {
        r.image = Image{};
        r.png.clear();
    }
    return r;
}

}  // namespace eng
