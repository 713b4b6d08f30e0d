#pragma once
// Where a picture can show anything: a few disjoint rectangles of its pixels covering every pixel
// with some alpha, and one clear pixel round each (a filtered sample reaches one texel out), so a
// sprite drawn as those rectangles instead of its whole quad leaves the same pixels on screen
// while the GPU fills less. Worked out once, when the pixels arrive, together with where the
// picture is wholly opaque: a quad drawing it hides what is under those rectangles, which then
// need not be drawn (see window_quads.h).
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

// Most opaque rectangles a picture keeps, and the fewest pixels one must hold.
constexpr int kMaxOpaqueParts = 3;
constexpr int kMinOpaquePixels = 64 * 64;
// Where every filtered sample of the picture has alpha 255: up to kMaxOpaqueParts disjoint
// rectangles, the largest first. An opaque pixel beside one that is not is left out (a sample
// there mixes the other in), except along the picture's edges where edgesClamped: drawn on its
// own, a sample there stays inside; from a shared page it would reach the neighbour.
std::vector<PixelRect> opaqueParts(const Image& image, bool edgesClamped = true);

// Both, as worked out when a picture's pixels arrive.
struct PictureParts {
    std::vector<PixelRect> visible, opaque;
};
PictureParts pictureParts(const Image& image);

// Test hook: every picture and canvas drawn as asked, whole, with nothing left out under opaque
// pictures and no shade folded, so shots can be compared with and without. Starts as
// MP_DRAW_WHOLE_PICTURES says (1: on).
bool drawAsAsked();
void setDrawAsAsked(bool on);

}  // namespace eng
