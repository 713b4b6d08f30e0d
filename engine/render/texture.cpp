/*
 * Keeps a picture's pixels with what is derived from them (mean colour, visible and opaque
 * rectangles) and turns a quad over the whole picture into what is really drawn. The derived facts
 * are worked out as pixels arrive, so they still serve after dropPixels() has emptied the buffer.
 * partQuads() and mapToPage() both recover the quad's affine map from where its corners landed, so
 * each needs corner u and v still 0 or 1: use one or the other on a quad, not both in turn.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

#include "engine/base/files.h"
#include "engine/base/log.h"

namespace eng {

Texture::Texture(Image image, std::string name, std::optional<PictureParts> parts)
    : image_(std::move(image)), name_(std::move(name)) {
    takeAverage();
    if (parts) {
        setParts(std::move(parts->visible));
        opaque_ = std::move(parts->opaque);
    } else {
        takeParts();
    }
}

// The new pixels go in first, since both scans read image_. Parts set earlier through setParts()
// are overwritten here, so a caller with better ones sets them again afterwards.
void Texture::replaceImage(Image image) {
    image_ = std::move(image);
    ++version;
    takeAverage();
    takeParts();
}

void Texture::takeParts() {
    const Image& im = image_;
    // The casts come before the multiplication, so a large picture does not overflow int. When the
    // pixels are unknown, the whole area counts as visible and none of it as opaque.
    const bool known = !im.empty() && im.rgba.size() >= size_t(im.width) * size_t(im.height) * 4;
    PictureParts found = known ? pictureParts(im) : PictureParts{{{0, 0, std::max(0, im.width), std::max(0, im.height)}}, {}};
    setParts(std::move(found.visible));
    opaque_ = std::move(found.opaque);
}

// partBounds_ is derived from parts_, so both change together here; partQuads() uses it for turned
// quads.
void Texture::setParts(std::vector<PixelRect> parts) {
    parts_ = std::move(parts);
    partBounds_ = boundsOf(parts_);
}

size_t Texture::partQuads(const Vertex quad[4], BlendFunc blend, Vertex* out) const {
    const int W = std::max(1, width()), H = std::max(1, height());
    // All of it: the whole picture, or the part of it its page holds.
    PixelRect all{0, 0, W, H};
    if (page_) {
        const Rect& t = pageTrim_;
        all = {int(std::lround(t.origin.x * float(W))), int(std::lround(t.origin.y * float(H))),
               int(std::lround(t.size.width * float(W))), int(std::lround(t.size.height * float(H)))};
    }
    // Where the picture's corners went: (u, v) = (0, 0), (1, 0) and (0, 1).
    Vec2 at[2][2];
    // Indexing by u and v instead of by corner order makes flipped quads work too.
    for (int i = 0; i < 4; ++i) at[quad[i].u > 0.5f][quad[i].v > 0.5f] = {quad[i].x, quad[i].y};
    const Vec2 o = at[0][0], du = at[1][0] - o, dv = at[0][1] - o;
    const bool clearKeeps = (blend.dst == BlendFactor::One || blend.dst == BlendFactor::OneMinusSrcAlpha) &&
                            !drawAsAsked();
    // Square includes quarter turns, where u runs along y and v along x.
    const bool square = (du.y == 0 && dv.x == 0) || (du.x == 0 && dv.y == 0);
    const PixelRect* rects = &all;
    size_t n = 1;
    if (clearKeeps && square) {
        // With no parts n is 0 and nothing is drawn.
        rects = parts_.data();
        n = parts_.size();
    } else if (clearKeeps) {
        rects = &partBounds_;
        n = parts_.empty() ? 0 : 1;
    }
    // Texel (x, y) of the picture in its page: the page holds the trimmed part at pageUV.
    const float pw = page_ ? float(page_->width()) : float(W), ph = page_ ? float(page_->height()) : float(H);
    // Shift from picture texels to page texels: with the trimmed part starting at x = 10 and held
    // at page x = 64, dx is 54, so texel 10 reads page texel 64.
    const int dx = page_ ? int(std::lround(pageUV_.origin.x * pw)) - all.x : 0;
    const int dy = page_ ? int(std::lround(pageUV_.origin.y * ph)) - all.y : 0;
    for (size_t k = 0; k < n; ++k) {
        const PixelRect& r = rects[k];
        Vertex* q = out + k * 4;
        for (int i = 0; i < 4; ++i) {
            // One formula for every corner, so parts that meet share their edges exactly.
            const int px = quad[i].u > 0.5f ? r.x + r.w : r.x, py = quad[i].v > 0.5f ? r.y + r.h : r.y;
            const float u = float(px) / float(W), v = float(py) / float(H);
            const Vec2 p = o + du * u + dv * v;
            q[i] = quad[i];
            q[i].x = p.x;
            q[i].y = p.y;
            q[i].u = float(px + dx) / pw;
            q[i].v = float(py + dy) / ph;
        }
    }
    return n;
}

void Texture::takeAverage() {
    const Image& im = image_;
    hasAverage_ = !im.empty() && im.rgba.size() >= size_t(im.width) * size_t(im.height) * 4;
    if (!hasAverage_) return;
    // 32 x 32 samples whatever the size: a full-window picture costs a microsecond.
    constexpr int kGrid = 32;
    double sum[4] = {0, 0, 0, 0};
    for (int gy = 0; gy < kGrid; ++gy) {
        // The middle of each grid cell: a height of 320 gives rows 5, 15, up to 315. It stays
        // below the height, and a picture under 32 rows just repeats some.
        const int y = (2 * gy + 1) * im.height / (2 * kGrid);
        for (int gx = 0; gx < kGrid; ++gx) {
            const int x = (2 * gx + 1) * im.width / (2 * kGrid);
            const uint8_t* p = &im.rgba[(size_t(y) * size_t(im.width) + size_t(x)) * 4];
            for (int c = 0; c < 4; ++c) sum[c] += p[c];
        }
    }
    // Premultiplied sums over the summed alpha: the mean colour of what is painted.
    if (sum[3] <= 0) {
        average_ = {0, 0, 0};
        return;
    }
    // Dividing by alpha undoes the premultiplying: half-transparent red stored as 128, 0, 0, 128
    // gives 255, 0, 0.
    auto channel = [&](int c) { return uint8_t(std::clamp(sum[c] * 255.0 / sum[3] + 0.5, 0.0, 255.0)); };
    average_ = {channel(0), channel(1), channel(2)};
}

void Texture::dropPixels() {
    if (!reloadable_ || dropped_) return;
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    // Width and height stay, and reloadPixels() checks against them.
    std::vector<uint8_t>().swap(image_.rgba);
    dropped_ = true;
}

bool Texture::reloadPixels(Image& out) const {
    std::string error;
    const bool read = remake_ ? remake_(out) : loadPNG(Files::assetPath(name_), out, error);
    if (remake_ && !read) error = "a file of it is missing";
    // A picture of another size is refused, because the parts and the size sprites use were taken
    // from the old one.
    if (!read || out.width != image_.width || out.height != image_.height) {
        log("picture %s cannot be read again after a lost context: %s", name_.c_str(), error.c_str());
        return false;
    }
    return true;
}

void Texture::setPage(std::shared_ptr<Texture> page, Rect uv, Rect trim) {
    // The shared pointer keeps the page alive as long as a member uses it.
    page_ = std::move(page);
    pageUV_ = uv;
    pageTrim_ = trim;
}

void Texture::mapToPage(Vertex quad[4]) const {
    if (!page_) return;
    const Rect& t = pageTrim_;
    if (t.origin.x != 0 || t.origin.y != 0 || t.size.width != 1 || t.size.height != 1) {
        // The quad is the picture's rectangle under some affine map: find where its corners
        // (u, v) = (0, 0), (1, 0) and (0, 1) went, then place the trimmed part's corners.
        Vec2 at[2][2];
        for (int i = 0; i < 4; ++i) at[quad[i].u > 0.5f][quad[i].v > 0.5f] = {quad[i].x, quad[i].y};
        const Vec2 o = at[0][0], du = at[1][0] - o, dv = at[0][1] - o;
        for (int i = 0; i < 4; ++i) {
            // With a trim from 0.25 and 0.5 wide, a quad from x = 0 to 100 shrinks to 25 to 75.
            const float u = t.origin.x + quad[i].u * t.size.width, v = t.origin.y + quad[i].v * t.size.height;
            const Vec2 p = o + du * u + dv * v;
            quad[i].x = p.x;
            quad[i].y = p.y;
        }
    }
    // This comes last, as the step above needs the picture's own u and v.
    for (int i = 0; i < 4; ++i) {
        quad[i].u = pageUV_.origin.x + quad[i].u * pageUV_.size.width;
        quad[i].v = pageUV_.origin.y + quad[i].v * pageUV_.size.height;
    }
}

Image placeholderPicture() {
    const int n = kPlaceholderSide;
    Image img;
    img.width = img.height = n;
    img.rgba.resize(size_t(n) * n * 4);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            uint8_t* p = &img.rgba[(size_t(y) * n + size_t(x)) * 4];
            // Squares of 8 pixels, four to a side, starting with magenta at the top left.
            const bool check = ((x / 8) + (y / 8)) % 2 == 0;
            p[0] = 255;
            p[1] = check ? 0 : 255;
            p[2] = 255;
            p[3] = 255;
        }
    }
    return img;
}

}  // namespace eng
