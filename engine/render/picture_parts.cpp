#include "engine/render/picture_parts.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace eng {

namespace {

// A gap of clear columns narrower than this is drawn over: not worth another quad.
constexpr int kMinGap = 32;
// Bands are at least this many rows.
constexpr int kMinBandRows = 16;
// Each quad beyond the first must spare at least this many pixels, or the rectangle round all
// the parts is drawn instead (a small picture stamped 800 times a frame stays one quad).
constexpr int64_t kPixelsPerQuad = 64 * 64;

bool hasPixels(const Image& img) {
    return !img.empty() && img.rgba.size() >= size_t(img.width) * size_t(img.height) * 4;
}

std::vector<PixelRect> partsInBands(const Image& img, int bands) {
    const int W = img.width, H = img.height;
    const int rows = (H + bands - 1) / bands;
    std::vector<PixelRect> out;
    // Per column, the first and last row with alpha among the rows a band looks at (its own and
    // one either side, whose pixels reach into it when filtered).
    std::vector<int> top(static_cast<size_t>(W)), bottom(static_cast<size_t>(W));
    for (int y0 = 0; y0 < H; y0 += rows) {
        const int y1 = std::min(H, y0 + rows);
        std::fill(top.begin(), top.end(), INT_MAX);
        std::fill(bottom.begin(), bottom.end(), -1);
        for (int y = std::max(0, y0 - 1); y < std::min(H, y1 + 1); ++y) {
            const uint8_t* alpha = &img.rgba[size_t(y) * size_t(W) * 4 + 3];
            for (int x = 0; x < W; ++x) {
                if (alpha[size_t(x) * 4] == 0) continue;
                if (top[size_t(x)] == INT_MAX) top[size_t(x)] = y;
                bottom[size_t(x)] = y;
            }
        }
        auto has = [&](int x) { return x >= 0 && x < W && bottom[size_t(x)] >= 0; };
        auto needed = [&](int x) { return has(x - 1) || has(x) || has(x + 1); };
        int x = 0;
        while (x < W) {
            if (!needed(x)) {
                ++x;
                continue;
            }
            // A run of needed columns, carried over gaps too narrow to leave out.
            int end = x;
            for (;;) {
                while (end < W && needed(end)) ++end;
                int next = end;
                while (next < W && !needed(next)) ++next;
                if (next >= W || next - end >= kMinGap) break;
                end = next;
            }
            int t = INT_MAX, b = -1;
            for (int c = x; c < end; ++c) {
                if (!has(c)) continue;
                t = std::min(t, top[size_t(c)]);
                b = std::max(b, bottom[size_t(c)]);
            }
            const int r0 = std::max(y0, t - 1), r1 = std::min(y1, b + 2);
            if (r0 < r1) {
                PixelRect part{x, r0, end - x, r1 - r0};
                // The same columns as a rectangle above that ends where this one begins: one
                // rectangle (this band's others lie in other columns).
                auto above = std::find_if(out.begin(), out.end(), [&](const PixelRect& a) {
                    return a.x == part.x && a.w == part.w && a.y + a.h == part.y;
                });
                if (above != out.end()) above->h += part.h;
                else out.push_back(part);
            }
            x = end;
        }
    }
    return out;
}

}  // namespace

PixelRect boundsOf(const std::vector<PixelRect>& parts) {
    if (parts.empty()) return {};
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (const PixelRect& p : parts) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x + p.w);
        y1 = std::max(y1, p.y + p.h);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<PixelRect> visibleParts(const Image& img) {
    if (!hasPixels(img)) return {};
    int bands = std::max(1, std::min(16, img.height / kMinBandRows));
    for (;; bands /= 2) {
        std::vector<PixelRect> parts = partsInBands(img, std::max(1, bands));
        if (parts.size() <= 1) return parts;
        const PixelRect all = boundsOf(parts);
        int64_t area = 0;
        for (const PixelRect& p : parts) area += int64_t(p.w) * p.h;
        const int64_t spared = int64_t(all.w) * all.h - area;
        if (int(parts.size()) <= kMaxPictureParts && spared >= kPixelsPerQuad * int64_t(parts.size() - 1)) return parts;
        // Too ragged to cut in fewer bands, or not worth the quads: the rectangle round it all.
        if (bands <= 1 || spared < kPixelsPerQuad * int64_t(parts.size() - 1)) return {all};
    }
}

namespace {
// Opaque rectangles are sought in blocks of this many pixels a side: a block is solid when all its
// pixels are.
constexpr int kBlock = 4;

// The largest rectangle of solid blocks (a bar chart per row: each column's run of solid blocks
// ending there, and the widest span at least as tall, off a stack), in blocks.
PixelRect largestSolid(const std::vector<uint8_t>& solid, int gw, int gh, std::vector<int>& height,
                       std::vector<int>& stack) {
    PixelRect best;
    int64_t bestArea = 0;
    std::fill(height.begin(), height.end(), 0);
    for (int gy = 0; gy < gh; ++gy) {
        const uint8_t* row = &solid[size_t(gy) * size_t(gw)];
        for (int gx = 0; gx < gw; ++gx) height[size_t(gx)] = row[gx] ? height[size_t(gx)] + 1 : 0;
        stack.clear();
        for (int gx = 0; gx <= gw; ++gx) {
            const int h = gx < gw ? height[size_t(gx)] : 0;
            while (!stack.empty() && height[size_t(stack.back())] >= h) {
                const int tall = height[size_t(stack.back())];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const int64_t area = int64_t(gx - left) * tall;
                if (area > bestArea) {
                    bestArea = area;
                    best = {left, gy - tall + 1, gx - left, tall};
                }
            }
            stack.push_back(gx);
        }
    }
    return best;
}
}  // namespace

std::vector<PixelRect> opaqueParts(const Image& img, bool edgesClamped) {
    if (!hasPixels(img)) return {};
    const int W = img.width, H = img.height;
    const int gw = (W + kBlock - 1) / kBlock, gh = (H + kBlock - 1) / kBlock;
    std::vector<uint8_t> solid(size_t(gw) * size_t(gh), 1);
    for (int y = 0; y < H; ++y) {
        const uint8_t* alpha = &img.rgba[size_t(y) * size_t(W) * 4 + 3];
        uint8_t* row = &solid[size_t(y / kBlock) * size_t(gw)];
        for (int x = 0; x < W; ++x)
            if (alpha[size_t(x) * 4] != 255) row[unsigned(x) / kBlock] = 0;
    }
    std::vector<PixelRect> out;
    std::vector<int> height(static_cast<size_t>(gw)), stack;
    while (int(out.size()) < kMaxOpaqueParts) {
        const PixelRect b = largestSolid(solid, gw, gh, height, stack);
        if (b.w == 0) break;
        // In pixels, one in from every side a filtered sample could reach past.
        int x0 = b.x * kBlock, y0 = b.y * kBlock;
        int x1 = std::min(W, (b.x + b.w) * kBlock), y1 = std::min(H, (b.y + b.h) * kBlock);
        if (x0 > 0 || !edgesClamped) ++x0;
        if (y0 > 0 || !edgesClamped) ++y0;
        if (x1 < W || !edgesClamped) --x1;
        if (y1 < H || !edgesClamped) --y1;
        if (int64_t(x1 - x0) * (y1 - y0) < kMinOpaquePixels || x1 <= x0 || y1 <= y0) break;
        out.push_back({x0, y0, x1 - x0, y1 - y0});
        for (int gy = b.y; gy < b.y + b.h; ++gy)
            std::fill_n(&solid[size_t(gy) * size_t(gw) + size_t(b.x)], b.w, uint8_t(0));
    }
    return out;
}

PictureParts pictureParts(const Image& image) { return {visibleParts(image), opaqueParts(image)}; }

namespace {
bool& asAsked() {
    static bool on = [] {
        const char* v = std::getenv("MP_DRAW_WHOLE_PICTURES");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return on;
}
}  // namespace

bool drawAsAsked() { return asAsked(); }
void setDrawAsAsked(bool on) { asAsked() = on; }

}  // namespace eng
