#pragma once
// Encoding saved pictures off the engine thread where the engine may start no threads of its own
// (the web page): the page's worker encodes them, as it decodes pictures (async_decode.h), and
// each result comes back on the engine thread between frames. Until that worker is ready, or where
// there is none, the picture writer encodes in place. Only the builds without threads have it
// (engine/render/web/).
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/image.h"

namespace eng {

bool asyncEncodeReady();
// done(encoded, png, asRead) runs later on the engine thread, never within this call: what
// encodePNG gives (asRead only when asked for). Not encoded (false) when the worker stopped: the
// caller then encodes in place.
void encodeAsync(const Image& image, bool wantAsRead, std::function<void(bool, std::vector<uint8_t>, Image)> done);

}  // namespace eng
