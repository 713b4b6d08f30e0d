/*
 * Packs several pictures into one page image and records where each went. Each member is trimmed
 * to its visible pixels, the trimmed parts are laid out at several page widths, and the smallest
 * result is filled in. The spots tie each name to its place in the page and to its trim within the
 * full picture. Rebuilding a page later reads the files again and follows those spots instead of
 * packing anew, so positions already handed out stay valid.
 */
#include "engine/render/page_packer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/base/log.h"
#include "engine/render/texture.h"

namespace eng {

PackedPage packPage(std::vector<std::pair<std::string, Image>> members) {
    // Only what is not transparent goes in: a face or a beard is mostly clear around its edges.
    struct Part {
        std::string name;
        // Points into the members argument, which must stay unchanged until the pixels are copied
        // at the end.
        const Image* img;
        int x0, y0, w, h;  // the opaque part, in the member's pixels
    };
    std::vector<Part> parts;
    for (const auto& [name, img] : members) {
        // The box starts inside out, so the first visible pixel sets all four sides, and x1 still
        // at -1 means none was found.
        int x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
        for (int y = 0; y < img.height; ++y) {
            const uint8_t* row = &img.rgba[size_t(y) * size_t(img.width) * 4];
            for (int x = 0; x < img.width; ++x) {
                if (row[size_t(x) * 4 + 3] == 0) continue;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
        if (x1 < 0) x0 = y0 = 0, x1 = y1 = 0;  // wholly clear: keep one pixel
        // One clear pixel around it: a scaled sprite's soft edge reaches half a pixel out.
        x0 = std::max(0, x0 - 1);
        y0 = std::max(0, y0 - 1);
        x1 = std::min(img.width - 1, x1 + 1);
        y1 = std::min(img.height - 1, y1 + 1);
        // The bounds are inclusive, hence the + 1. In a picture 10 wide with visible columns 3 to
        // 6, the margin widens them to 2 to 7, giving x0 = 2 and w = 6.
        parts.push_back({name, &img, x0, y0, x1 - x0 + 1, y1 - y0 + 1});
    }
    // Tallest first, each where its top ends lowest on the skyline of those placed before it;
    // two transparent pixels between pictures so filtering never bleeds. The page's width is the
    // one, up to kPageSide each way, that leaves the least area.
    constexpr int kGap = 2;
    std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.h > b.h; });
    struct Place {
        int x, y;
    };
    // Places stand in the order of parts, matched by index, so parts must not be reordered after
    // the sort. A layout that failed has no places.
    struct Layout {
        std::vector<Place> at;
        int width = 0, height = 0;
    };
    // A stretch of the skyline: y is the first free row below what is placed there. Together the
    // segments run from 0 to limit + kGap, sorted by x, without holes or overlaps.
    struct Segment {
        int x, y, w;
    };
    auto layout = [&](int limit) {
        Layout l;
        // The extra kGap lets the gap of the last picture in a row hang over the page's edge, so a
        // part exactly limit wide still fits.
        std::vector<Segment> sky{{0, 0, limit + kGap}};
        for (const Part& part : parts) {
            const int w = part.w + kGap, h = part.h + kGap;
            int bestX = -1, bestY = 0;
            for (size_t i = 0; i < sky.size() && sky[i].x + w <= limit + kGap; ++i) {
                int y = 0, span = 0;
                for (size_t j = i; j < sky.size() && span < w; ++j) {
                    // The part rests on the deepest segment it spans, so its top is the largest y
                    // among them.
                    y = std::max(y, sky[j].y);
                    span += sky[j].w;
                }
                if (span < w) break;
                // The strict comparison keeps the leftmost place when two are equally high.
                if (bestX < 0 || y < bestY) bestX = sky[i].x, bestY = y;
            }
            if (bestX < 0) return Layout{};  // wider than the limit
            std::vector<Segment> next;
            // Segments under the new part are cut back to what sticks out on either side. With
            // limit 100, a 30 x 40 part at 0, 0 turns {0, 0, 102} into {0, 42, 32} and {32, 0,
            // 70}.
            for (const Segment& seg : sky) {
                if (seg.x + seg.w <= bestX || seg.x >= bestX + w) {
                    next.push_back(seg);
                    continue;
                }
                if (seg.x < bestX) next.push_back({seg.x, seg.y, bestX - seg.x});
                if (seg.x + seg.w > bestX + w) next.push_back({bestX + w, seg.y, seg.x + seg.w - bestX - w});
            }
            next.push_back({bestX, bestY + h, w});
            std::sort(next.begin(), next.end(), [](const Segment& a, const Segment& b) { return a.x < b.x; });
            sky = std::move(next);
            l.at.push_back({bestX, bestY});
            l.width = std::max(l.width, bestX + part.w);
            l.height = std::max(l.height, bestY + part.h);
        }
        return l;
    };
    int widest = 1;
    for (const Part& part : parts) widest = std::max(widest, part.w);
    // At this limit every part finds a place, so there is always a complete layout to fall back
    // on. It may exceed kPageSide when a part is wider or the parts stack higher.
    Layout best = layout(std::max(widest, kPageSide));
    for (int limit = widest; limit < kPageSide; limit += 16) {
        Layout l = layout(limit);
        // An incomplete layout has an area of zero and would win the comparison below if it were
        // not dropped here.
        if (l.at.size() != parts.size() || l.height > kPageSide) continue;
        if (int64_t(l.width) * l.height < int64_t(best.width) * best.height) best = std::move(l);
    }
    const std::vector<Place>& at = best.at;
    PackedPage out;
    // With no members the page is still one clear pixel, not an empty image.
    out.image.width = std::max(1, best.width);
    out.image.height = std::max(1, best.height);
    out.image.rgba.assign(size_t(out.image.width) * size_t(out.image.height) * 4, 0);
    for (size_t i = 0; i < parts.size(); ++i) {
        const Part& part = parts[i];
        const Image& img = *part.img;
        for (int r = 0; r < part.h; ++r)
            std::memcpy(&out.image.rgba[(size_t(at[i].y + r) * size_t(out.image.width) + size_t(at[i].x)) * 4],
                        &img.rgba[(size_t(part.y0 + r) * size_t(img.width) + size_t(part.x0)) * 4], size_t(part.w) * 4);
        const float w = float(img.width), h = float(img.height);
        // The first rectangle is in page pixels, the second in fractions of the full picture: x0 =
        // 2 and w = 6 of 10 give 0.2 and 0.6.
        out.spots[part.name] = {Rect(float(at[i].x), float(at[i].y), float(part.w), float(part.h)),
                                Rect(float(part.x0) / w, float(part.y0) / h, float(part.w) / w, float(part.h) / h),
                                img.width, img.height, visibleParts(img), opaqueParts(img, false)};
    }
    return out;
}

PackedPage packPageFiles(const std::vector<std::pair<std::string, std::string>>& members) {
    std::vector<std::pair<std::string, Image>> read;
    std::string error;
    for (const auto& [name, path] : members) {
        Image img;
        // A file that cannot be read is left out and gets no spot; the others are still packed.
        if (loadPNG(path, img, error)) read.emplace_back(name, std::move(img));
    }
    return packPage(std::move(read));
}

// The width and height must be those of the page the spots came from, because they set the row
// stride for every copy.
Image repackPage(const std::vector<std::pair<std::string, std::string>>& members,
                 const std::map<std::string, PageSpot>& spots, int width, int height) {
    Image out;
    out.width = width;
    out.height = height;
    out.rgba.assign(size_t(width) * size_t(height) * 4, 0);
    const Image checks = placeholderPicture();
    for (const auto& [name, path] : members) {
        auto at = spots.find(name);
        if (at == spots.end()) continue;  // unreadable when the page was made: shown on its own
        const PageSpot& spot = at->second;
        const int px = int(spot.inPage.origin.x), py = int(spot.inPage.origin.y);
        const int pw = int(spot.inPage.size.width), ph = int(spot.inPage.size.height);
        // The trim is stored as fractions, so the product can fall just under a whole pixel.
        // Rounding restores the column; truncating 1.9999999 would give 1 instead of 2.
        const int x0 = int(std::lround(spot.trim.origin.x * float(spot.width)));
        const int y0 = int(std::lround(spot.trim.origin.y * float(spot.height)));
        Image img;
        std::string error;
        const bool read = loadPNG(path, img, error);
        // The trim holds only for a picture of the recorded size; with a smaller one the row
        // copies below could read past its pixels.
        if (!read || img.width != spot.width || img.height != spot.height) {
            log("picture %s cannot be read again after a lost context (%s): showing a placeholder", name.c_str(),
                read ? "its size changed" : error.c_str());
            // The pattern repeats every n pixels from the part's own corner and fills only its
            // rectangle, leaving its neighbours untouched.
            const int n = kPlaceholderSide;
            for (int r = 0; r < ph; ++r)
                for (int c = 0; c < pw; ++c)
                    std::memcpy(&out.rgba[(size_t(py + r) * size_t(width) + size_t(px + c)) * 4],
                                &checks.rgba[(size_t(r % n) * size_t(n) + size_t(c % n)) * 4], 4);
            continue;
        }
        for (int r = 0; r < ph; ++r)
            std::memcpy(&out.rgba[(size_t(py + r) * size_t(width) + size_t(px)) * 4],
                        &img.rgba[(size_t(y0 + r) * size_t(img.width) + size_t(x0)) * 4], size_t(pw) * 4);
    }
    return out;
}

}  // namespace eng
