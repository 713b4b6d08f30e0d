#pragma once
// Decoding pictures off the engine thread where the engine may start no threads of its own (the
// web page): the browser runs the decoder in a worker of its own, and each result comes back on
// the engine thread between frames. Until that worker is ready, or where there is none, callers
// decode in place. Only the builds without threads have it (engine/render/web/).
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/image.h"

namespace eng {

bool asyncDecodeReady();
// done(decoded, picture) runs later on the engine thread, never within this call; a picture that
// cannot be decoded comes back as false and an empty picture.
void decodeAsync(std::vector<uint8_t> bytes, std::function<void(bool, Image)> done);

}  // namespace eng
