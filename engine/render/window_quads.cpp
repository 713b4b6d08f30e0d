#include "engine/render/window_quads.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/render/picture_parts.h"
#include "engine/render/texture.h"

namespace eng {

namespace {

using Box = WindowQuads::Box;

// Occluders smaller than this (in design points) are not worth testing every quad under them.
constexpr float kMinOccluderArea = 32 * 32;
constexpr size_t kMaxOccluders = 16;
// A quad is cut round an occluder only where that spares this much, into at most this many.
constexpr float kMinCutArea = 32 * 32;
constexpr size_t kMaxPieces = 16;

// Square to the axes, u running along x and v along y (as makeQuad and partQuads make an
// unturned sprite's quads, flipped or not).
bool squareQuad(const Vertex* q) {
    return q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[2].x && q[1].x == q[3].x && q[0].x != q[1].x &&
           q[0].y != q[2].y && q[0].v == q[1].v && q[2].v == q[3].v && q[0].u == q[2].u && q[1].u == q[3].u;
}

bool oneColour(const Vertex* q) {
    for (int i = 1; i < 4; ++i)
        if (q[i].r != q[0].r || q[i].g != q[0].g || q[i].b != q[0].b || q[i].a != q[0].a) return false;
    return true;
}

// A square quad of one colour can be cut into rectangles that draw exactly its pixels.
bool cuttable(const Vertex* q) { return squareQuad(q) && oneColour(q); }

float areaOf(const Box& b) { return b.x1 > b.x0 && b.y1 > b.y0 ? (b.x1 - b.x0) * (b.y1 - b.y0) : 0; }

Box clipped(Box b, Size area) {
    return {std::max(b.x0, 0.0f), std::max(b.y0, 0.0f), std::min(b.x1, area.width), std::min(b.y1, area.height)};
}

// The rectangle round a quad, inside the window (nothing beyond it is drawn).
Box boundsIn(const Vertex* q, Size area) {
    Box b{q[0].x, q[0].y, q[0].x, q[0].y};
    for (int i = 1; i < 4; ++i) {
        b.x0 = std::min(b.x0, q[i].x);
        b.x1 = std::max(b.x1, q[i].x);
        b.y0 = std::min(b.y0, q[i].y);
        b.y1 = std::max(b.y1, q[i].y);
    }
    return clipped(b, area);
}

Box intersection(const Box& p, const Box& o) {
    return {std::max(p.x0, o.x0), std::max(p.y0, o.y0), std::min(p.x1, o.x1), std::min(p.y1, o.y1)};
}

bool contains(const Box& o, const Box& b) { return o.x0 <= b.x0 && b.x1 <= o.x1 && o.y0 <= b.y0 && b.y1 <= o.y1; }

// What is left of p with o taken out: below and above o the full width, beside it o's height.
size_t subtract(const Box& p, const Box& o, Box out[4]) {
    const Box i = intersection(p, o);
    if (areaOf(i) <= 0) {
        out[0] = p;
        return 1;
    }
    const Box parts[4] = {{p.x0, p.y0, p.x1, i.y0}, {p.x0, i.y1, p.x1, p.y1}, {p.x0, i.y0, i.x0, i.y1}, {i.x1, i.y0, p.x1, i.y1}};
    size_t n = 0;
    for (const Box& s : parts)
        if (areaOf(s) > 0) out[n++] = s;
    return n;
}

// The quads of a cuttable quad over the given rectangles of it, in its corner order (so they turn
// the same way), with its colour and the texture coordinates where they lie; colour times keep.
void putPieces(const Vertex* q, const Box* boxes, size_t n, float keep, std::vector<Vertex>& out) {
    const bool rightward = q[1].x > q[0].x, upward = q[2].y > q[0].y;
    auto u = [q](float x) {
        return x == q[0].x ? q[0].u : x == q[1].x ? q[1].u : q[0].u + (x - q[0].x) / (q[1].x - q[0].x) * (q[1].u - q[0].u);
    };
    auto v = [q](float y) {
        return y == q[0].y ? q[0].v : y == q[2].y ? q[2].v : q[0].v + (y - q[0].y) / (q[2].y - q[0].y) * (q[2].v - q[0].v);
    };
    for (size_t k = 0; k < n; ++k) {
        const Box& p = boxes[k];
        const float xa = rightward ? p.x0 : p.x1, xb = rightward ? p.x1 : p.x0;
        const float ya = upward ? p.y0 : p.y1, yb = upward ? p.y1 : p.y0;
        const float xs[4] = {xa, xb, xa, xb}, ys[4] = {ya, ya, yb, yb};
        for (int i = 0; i < 4; ++i) {
            Vertex c = q[0];
            c.x = xs[i];
            c.y = ys[i];
            c.u = u(xs[i]);
            c.v = v(ys[i]);
            c.r *= keep;
            c.g *= keep;
            c.b *= keep;
            out.push_back(c);
        }
    }
}

void darken(Vertex* v, size_t count, float keep) {
    for (size_t i = 0; i < count; ++i) {
        v[i].r *= keep;
        v[i].g *= keep;
        v[i].b *= keep;
    }
}

// Where a quad's pixels lie against a rectangle s of the window. An edge of s inside the window
// may be shared by a square quad (the same line rasterises alike on the same side, and the other
// way on the other side); any other quad must keep off it to be on one side.
enum class Side { Inside, Outside, Across };
Side sideOf(const Vertex* q, const Box& s, Size area) {
    const Box b = boundsIn(q, area);
    if (areaOf(b) <= 0) return Side::Outside;
    const bool square = squareQuad(q);
    auto atMost = [square](float lo, float hi) { return square ? lo <= hi : lo < hi; };
    const bool inside = (s.x0 <= 0 || atMost(s.x0, b.x0)) && (s.x1 >= area.width || atMost(b.x1, s.x1)) &&
                        (s.y0 <= 0 || atMost(s.y0, b.y0)) && (s.y1 >= area.height || atMost(b.y1, s.y1));
    if (inside) return Side::Inside;
    const bool outside = atMost(b.x1, s.x0) || atMost(s.x1, b.x0) || atMost(b.y1, s.y0) || atMost(s.y1, b.y0);
    return outside ? Side::Outside : Side::Across;
}

// Folding shades is exact in real numbers, not to the last of 255 levels: llvmpipe's shader rounds
// a texel times a colour a level or two away from what its blend unit gives a shade drawn over it,
// at a few pixels in a hundred under the shade, which no eye tells apart; the fill a phone's GPU
// is spared is a whole screen. MP_FOLD_SHADES=0 draws the shades instead (the same-pixels test
// compares the rest of the geometry to the pixel with it).
bool& foldShadesAsked() {
    static bool on = [] {
        const char* v = std::getenv("MP_FOLD_SHADES");
        return !(v && std::strcmp(v, "0") == 0);
    }();
    return on;
}

}  // namespace

void WindowQuads::start(Size area) {
    area_ = area;
    sentArea_ = 0;
    active_ = !drawAsAsked();
    foldShades_ = foldShadesAsked();
    untouched_ = onlyNormal_ = true;
    vertices_.clear();
    runs_.clear();
}

void WindowQuads::setFoldShades(bool on) { foldShadesAsked() = on; }
bool WindowQuads::foldsShades() { return foldShadesAsked(); }

void WindowQuads::stop() {
    active_ = false;
    vertices_.clear();
    runs_.clear();
}

bool WindowQuads::keep(const Texture* texture, BlendFunc blend, const Vertex* v, size_t n) {
    if (!active_ || n == 0 || !v) return false;
    if (foldShade(texture, blend, v, n)) return true;
    if (!(blend == BlendFunc::normal())) onlyNormal_ = false;
    if (runs_.empty() || runs_.back().texture != texture || !(runs_.back().blend == blend)) {
        std::shared_ptr<const Texture> hold = texture ? texture->weak_from_this().lock() : nullptr;
        runs_.push_back({std::move(hold), texture, blend, vertices_.size() / 4, 0, false});
    }
    runs_.back().count += n;
    vertices_.insert(vertices_.end(), v, v + n * 4);
    return true;
}

// Black at alpha a drawn over the window leaves each pixel under it its colour times (1 - a). The
// normal blend of premultiplied colour, S + D(1 - Sa), is linear in the colours it mixes and never
// clamps (S is at most Sa), so scaling the colour (not the alpha) of every quad drawn there
// before the shade by (1 - a) gives that same colour over the frame's black clear; a quad across
// the shade's edge is cut there and scaled inside only. It keeps the window's alpha at the
// clear's one, as the shade does, so the alpha channel is as drawn too. Hence a shade is folded
// only into a frame with nothing drawn yet and only normal quads kept (adding clamps at one;
// erasing, replacing and masking would leave an alpha the shade changes, which later masks read).
bool WindowQuads::foldShade(const Texture* texture, BlendFunc blend, const Vertex* q, size_t n) {
    if (!foldShades_ || texture || n != 1 || !(blend == BlendFunc::normal()) || !untouched_ || !onlyNormal_) return false;
    const float a = q[0].a;
    if (!(a > 0 && a < 1) || !oneColour(q) || q[0].r != 0 || q[0].g != 0 || q[0].b != 0 || !squareQuad(q)) return false;
    const Box s = boundsIn(q, area_);
    if (areaOf(s) <= 0) return false;
    // As an 8-bit window blends it: the shade's alpha in 255ths.
    const float keep = float(255 - std::lround(a * 255)) / 255;
    bool across = false;
    for (size_t i = 0; i < vertices_.size() / 4; ++i) {
        const Vertex* k = &vertices_[i * 4];
        const Side side = sideOf(k, s, area_);
        if (side == Side::Across && !cuttable(k)) return false;  // it cannot be darkened on one side only
        across = across || side == Side::Across;
    }
    if (!across) {
        for (size_t i = 0; i < vertices_.size() / 4; ++i)
            if (sideOf(&vertices_[i * 4], s, area_) == Side::Inside) darken(&vertices_[i * 4], 4, keep);
        return true;
    }
    folded_.clear();
    for (Run& run : runs_) {
        const size_t first = folded_.size() / 4;
        for (size_t i = run.first; i < run.first + run.count; ++i) {
            const Vertex* k = &vertices_[i * 4];
            const Side side = sideOf(k, s, area_);
            if (side == Side::Across) {
                const Box b = boundsIn(k, area_);
                Box outside[4];
                const Box inside = intersection(b, s);
                putPieces(k, outside, subtract(b, s, outside), 1, folded_);
                putPieces(k, &inside, 1, keep, folded_);
                continue;
            }
            folded_.insert(folded_.end(), k, k + 4);
            if (side == Side::Inside) darken(&folded_[folded_.size() - 4], 4, keep);
        }
        run.first = first;
        run.count = folded_.size() / 4 - first;
    }
    vertices_.swap(folded_);
    return true;
}

void WindowQuads::sendRun(const Send& to, const Texture* texture, BlendFunc blend, const Vertex* v, size_t n) {
    // A call wholly outside draws nothing, as the backend's drawQuads leaves it out.
    if (quadsOutside(v, n, area_.width, area_.height)) return;
    for (size_t i = 0; i < n; ++i) sentArea_ += quadAreaWithin(v + i * 4, area_.width, area_.height);
    to(texture, blend, v, n);
}

void WindowQuads::send(const Send& to) {
    if (sending_ || runs_.empty()) return;
    sending_ = true;
    untouched_ = false;
    leaveOutCovered();
    for (const Run& run : runs_) {
        if (!run.changed) {
            sendRun(to, run.texture, run.blend, &vertices_[run.first * 4], run.count);
            continue;
        }
        scratch_.clear();
        for (size_t i = run.first; i < run.first + run.count; ++i) {
            const Fate f = fates_[i];
            if (f.count < 0) scratch_.insert(scratch_.end(), &vertices_[i * 4], &vertices_[i * 4] + 4);
            else scratch_.insert(scratch_.end(), &pieces_[size_t(f.first) * 4], &pieces_[size_t(f.first + uint32_t(f.count)) * 4]);
        }
        if (!scratch_.empty()) sendRun(to, run.texture, run.blend, scratch_.data(), scratch_.size() / 4);
    }
    runs_.clear();
    vertices_.clear();
    sending_ = false;
}

// Last quad first: each is tested against the opaque rectangles of the quads drawn after it.
void WindowQuads::leaveOutCovered() {
    occluders_.clear();
    pieces_.clear();
    fates_.assign(vertices_.size() / 4, Fate{});
    for (size_t r = runs_.size(); r-- > 0;) {
        Run& run = runs_[r];
        for (size_t i = run.first + run.count; i-- > run.first;) {
            const Vertex* q = &vertices_[i * 4];
            if (!occluders_.empty()) {
                fates_[i] = fateOf(q);
                run.changed = run.changed || fates_[i].count >= 0;
            }
            addOccluders(run, q);
        }
    }
}

// A pixel a quad draws has its centre inside the quad's closed bounds, inside the window; one
// inside an occluder's closed rectangle is drawn again by the occluder (its rectangles lie inside
// it, or share its edges, which rasterise alike) with a sample of alpha one that replaces it.
WindowQuads::Fate WindowQuads::fateOf(const Vertex* q) {
    const Box b = boundsIn(q, area_);
    if (areaOf(b) <= 0) return {0, 0};
    for (const Box& o : occluders_)
        if (contains(o, b)) return {0, 0};
    // Only occluders over enough of it can cut it (and of any piece of it).
    auto overlap = [](const Box& p, const Box& o) { return areaOf(intersection(p, o)); };
    if (std::none_of(occluders_.begin(), occluders_.end(), [&](const Box& o) { return overlap(b, o) >= kMinCutArea; }) ||
        !cuttable(q))
        return {};
    // Cut round the occluders: what is left of the quad in the window, as rectangles.
    Box left[kMaxPieces];
    size_t n = 1;
    left[0] = b;
    bool cut = false;
    for (const Box& o : occluders_) {
        if (overlap(b, o) < kMinCutArea) continue;
        Box next[kMaxPieces];
        size_t m = 0;
        bool fits = true;
        for (size_t k = 0; k < n && fits; ++k) {
            const Box& p = left[k];
            const bool cuts = overlap(p, o) >= kMinCutArea;
            Box rest[4];
            const size_t r = cuts ? subtract(p, o, rest) : (rest[0] = p, 1);
            if (m + r > kMaxPieces) fits = false;
            else m = std::copy(rest, rest + r, next + m) - next;
            cut = cut || cuts;
        }
        if (!fits) continue;  // too many pieces: this occluder is left to draw over it
        std::copy(next, next + m, left);
        n = m;
    }
    if (!cut) return {};
    const Fate f{uint32_t(pieces_.size() / 4), int32_t(n)};
    putPieces(q, left, n, 1, pieces_);
    return f;
}

void WindowQuads::addOccluders(const Run& run, const Vertex* q) {
    // Replacing writes what it draws whatever its alpha; blending normally, only full opacity
    // hides what is under it. Adding, erasing and masking never do.
    const bool replaces = run.blend == BlendFunc::opaque();
    if (!replaces && !(run.blend == BlendFunc::normal())) return;
    if (!squareQuad(q)) return;  // turned: its pixels are not a rectangle
    if (!replaces)
        for (int i = 0; i < 4; ++i)
            if (q[i].a < 1.0f - 1e-6f) return;
    const Box quadBox{std::min(q[0].x, q[1].x), std::min(q[0].y, q[2].y), std::max(q[0].x, q[1].x), std::max(q[0].y, q[2].y)};
    // Plain colour (a white texel) and replacing blends hide the whole quad.
    if (replaces || !run.texture) return addOccluder(quadBox);
    const Texture& t = *run.texture;
    const float W = float(t.width()), H = float(t.height());
    // The quad's texels: tu along x from q0 to q1, tv along y from q0 to q2 (rows from the top).
    const float tu0 = q[0].u * W, tu1 = q[1].u * W, tv0 = q[0].v * H, tv2 = q[2].v * H;
    if (tu0 == tu1 || tv0 == tv2) return;
    const float uLo = std::min(tu0, tu1), uHi = std::max(tu0, tu1), vLo = std::min(tv0, tv2), vHi = std::max(tv0, tv2);
    // A texel coordinate on the quad's edge (texel coordinates are whole numbers, up to rounding)
    // is the quad's own edge exactly; inside, mapped.
    constexpr float kOnEdge = 1e-3f;
    auto X = [&](float tu) {
        if (tu <= uLo + kOnEdge) return tu0 < tu1 ? q[0].x : q[1].x;
        if (tu >= uHi - kOnEdge) return tu0 < tu1 ? q[1].x : q[0].x;
        return q[0].x + (tu - tu0) / (tu1 - tu0) * (q[1].x - q[0].x);
    };
    auto Y = [&](float tv) {
        if (tv <= vLo + kOnEdge) return tv0 < tv2 ? q[0].y : q[2].y;
        if (tv >= vHi - kOnEdge) return tv0 < tv2 ? q[2].y : q[0].y;
        return q[0].y + (tv - tv0) / (tv2 - tv0) * (q[2].y - q[0].y);
    };
    for (const PixelRect& r : t.opaqueParts()) {
        const float rx0 = std::max(float(r.x), uLo), rx1 = std::min(float(r.x + r.w), uHi);
        const float ry0 = std::max(float(r.y), vLo), ry1 = std::min(float(r.y + r.h), vHi);
        if (rx0 >= rx1 || ry0 >= ry1) continue;
        const float xa = X(rx0), xb = X(rx1), ya = Y(ry0), yb = Y(ry1);
        addOccluder({std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb)});
    }
}

void WindowQuads::addOccluder(Box b) {
    b = clipped(b, area_);
    const float a = areaOf(b);
    if (a < kMinOccluderArea) return;
    if (occluders_.size() < kMaxOccluders) {
        occluders_.push_back(b);
        return;
    }
    auto smallest = std::min_element(occluders_.begin(), occluders_.end(),
                                     [](const Box& p, const Box& o) { return areaOf(p) < areaOf(o); });
    if (areaOf(*smallest) < a) *smallest = b;
}

}  // namespace eng
