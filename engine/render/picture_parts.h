#pragma once
// Where a picture can show anything: a few disjoint rectangles of its pixels covering every pixel
// with some alpha, and one clear pixel round each (a filtered sample reaches one texel out), so a
// sprite drawn as those rectangles instead of its whole quad leaves the same pixels on screen
// while the GPU fills less. Worked out once, when the pixels arrive.
#include <vector>

#include "engine/render/image.h"

namespace eng {

// A rectangle of pixels, top row first.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

// Most rectangles a picture is drawn in: each is one more quad to send.
constexpr int kMaxPictureParts = 12;

// The visible parts of a picture with pixels: none when wholly transparent, at most
// kMaxPictureParts. Rows are cut into bands; each band keeps the runs of columns it needs (gaps
// narrower than a quad is worth are kept), and bands that need the same columns join.
std::vector<PixelRect> visibleParts(const Image& image);
// The rectangle round them all (empty for none).
PixelRect boundsOf(const std::vector<PixelRect>& parts);

}  // namespace eng
