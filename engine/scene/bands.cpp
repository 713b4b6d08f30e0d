#include "engine/scene/bands.h"

#include <algorithm>

#include "engine/base/files.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"

namespace eng {

const Sprite* backdropOf(const Node* n) {
    if (!n || !n->isVisible()) return nullptr;
    const auto& kids = n->children();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->zOrder() < 0; ++i)
        if (auto* s = backdropOf(kids[i].get())) return s;
    if (auto* sprite = dynamic_cast<const Sprite*>(n)) {
        if (sprite->opacity() > 0 && sprite->texture()) return sprite;
    } else if (dynamic_cast<const ColorLayer*>(n) && n->opacity() > 0) {
        return nullptr;  // a plain colour first: nothing to go on with
    }
    for (; i < kids.size(); ++i)
        if (auto* s = backdropOf(kids[i].get())) return s;
    return nullptr;
}

std::string BandPictures::bandName(const std::string& backdrop, Side side) {
    static const char* const kSide[] = {"_left", "_right", "_bottom", "_top"};
    const size_t dot = backdrop.rfind('.');
    const std::string stem = dot == std::string::npos ? backdrop : backdrop.substr(0, dot);
    const std::string ext = dot == std::string::npos ? ".png" : backdrop.substr(dot);
    return stem + kSide[side] + ext;
}

bool BandPictures::sidesFor(const Rect& frame, Size window, Side out[2]) {
    const bool wide = window.width - frame.size.width >= window.height - frame.size.height;
    if ((wide ? window.width - frame.size.width : window.height - frame.size.height) < 1) return false;
    out[0] = wide ? Left : Bottom;
    out[1] = wide ? Right : Top;
    return true;
}

const Texture* BandPictures::strip(const std::string& backdrop, Side side) {
    Strip& s = strips_[side];
    const std::string name = backdrop.empty() ? std::string() : bandName(backdrop, side);
    if (name != s.lookedUp) {
        // Looked for once per backdrop and side: a missing file is not asked for every frame.
        s.lookedUp = name;
        s.texture.reset();
        if (!name.empty() && Files::exists(Files::assetPath(name))) s.texture = TextureCache::shared().get(name);
        if (s.texture && s.texture->isPlaceholder()) s.texture.reset();
    }
    return s.texture.get();
}

namespace {

// A quad of the picture over rect r (local points of the backdrop), its texture coordinates
// given per corner (lower-left, lower-right, upper-left, upper-right).
void pushQuad(std::vector<Vertex>& out, const Affine& t, Rect r, const Vec2 uv[4], float shade, float alpha) {
    const Vec2 corners[4] = {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
    for (int k = 0; k < 4; ++k) {
        const Vec2 p = t.apply(corners[k]);
        out.push_back({p.x, p.y, uv[k].x, uv[k].y, shade * alpha, shade * alpha, shade * alpha, alpha});
    }
}

// The mirrored, blurred strips beyond the backdrop's edges along one axis, in its local points
// (w x h, v = 0 its top row). reach: how far out each side they go (to the window's edge), so
// the strip is stretched over exactly the band: left, right, below, above.
void edgeStrips(std::vector<Vertex>& out, const Affine& t, float w, float h, bool wide, const float reach[4],
                const bool skip[4], float shade, bool flipX, bool flipY) {
    const float s = BandPictures::kStripShare;
    auto flip = [&](Vec2 (&uv)[4]) {
        for (auto& p : uv) p = {flipX ? 1 - p.x : p.x, flipY ? 1 - p.y : p.y};
    };
    for (int pass = 0; pass < BandPictures::kBlurPasses; ++pass) {
        // Each pass shifted along the edge; drawn with 1/(k+1) of its alpha, the passes average.
        const float shift = BandPictures::kBlurSpread * (float(pass) / float(BandPictures::kBlurPasses - 1) - 0.5f);
        const float alpha = 1.0f / float(pass + 1);
        if (wide) {
            // Left: at the edge u = 0, outwards u = s. Right: at the edge u = 1, outwards 1 - s.
            Vec2 left[4] = {{s, 1 + shift}, {0, 1 + shift}, {s, shift}, {0, shift}};
            flip(left);
            if (!skip[0]) pushQuad(out, t, {-reach[0], 0, reach[0], h}, left, shade, alpha);
            Vec2 right[4] = {{1, 1 + shift}, {1 - s, 1 + shift}, {1, shift}, {1 - s, shift}};
            flip(right);
            if (!skip[1]) pushQuad(out, t, {w, 0, reach[1], h}, right, shade, alpha);
        } else {
            // Above: at the edge v = 0 (the top row), outwards v = s. Below: at the edge v = 1.
            Vec2 above[4] = {{shift, 0}, {1 + shift, 0}, {shift, s}, {1 + shift, s}};
            flip(above);
            if (!skip[3]) pushQuad(out, t, {0, h, w, reach[3]}, above, shade, alpha);
            Vec2 below[4] = {{shift, 1 - s}, {1 + shift, 1 - s}, {shift, 1}, {1 + shift, 1}};
            flip(below);
            if (!skip[2]) pushQuad(out, t, {0, -reach[2], w, reach[2]}, below, shade, alpha);
        }
    }
}

}  // namespace

std::vector<BandPicture> BandPictures::make(const Scene* scene, const Rect& frame, Size window, Size design,
                                           float cover) {
    std::vector<BandPicture> out;
    const Sprite* back = backdropOf(scene);
    if (!back || frame.empty() || design.width <= 0 || design.height <= 0) return out;
    Side sides[2];
    if (!sidesFor(frame, window, sides)) return out;
    const bool wide = sides[0] == Left;
    const auto& tex = back->texture();
    const Affine t = back->nodeToWorld();
    const Size size = back->contentSize();
    const float shade = 1 - std::clamp(cover, 0.0f, 1.0f);

    // The strips drawn for this shape: left and right, or bottom and top.
    const std::string& picture = back->picture().empty() ? tex->name() : back->picture();
    const Texture* strips[4] = {};
    for (Side side : sides) strips[side] = strip(picture, side);
    // A page member's corner of its page is not worth mirroring: only its strips then.
    const bool ownTexture = !tex->page() && !tex->isPlaceholder();
    const bool skip[4] = {strips[0] != nullptr, strips[1] != nullptr, strips[2] != nullptr, strips[3] != nullptr};
    if (ownTexture && !(strips[sides[0]] && strips[sides[1]])) {
        // The whole window in design points (y up from the frame's bottom), then in the backdrop's.
        const float kx = design.width / frame.size.width, ky = design.height / frame.size.height;
        const Rect windowPoints{-frame.minX() * kx, -(window.height - frame.maxY()) * ky, window.width * kx,
                                window.height * ky};
        const Rect local = t.inverse().applyRect(windowPoints);
        const float reach[4] = {std::max(1.0f, -local.minX()), std::max(1.0f, local.maxX() - size.width),
                                std::max(1.0f, -local.minY()), std::max(1.0f, local.maxY() - size.height)};
        BandPicture mirrored{tex, {}};
        edgeStrips(mirrored.quads, t, size.width, size.height, wide, reach, skip, shade, back->flipX(),
                   back->flipY());
        out.push_back(std::move(mirrored));
    }
    if (ownTexture) {
        BandPicture self{tex, {}};
        const float u0 = back->flipX() ? 1.f : 0.f, vTop = back->flipY() ? 1.f : 0.f;
        const Vec2 uv[4] = {{u0, 1 - vTop}, {1 - u0, 1 - vTop}, {u0, vTop}, {1 - u0, vTop}};
        pushQuad(self.quads, t, {0, 0, size.width, size.height}, uv, shade, 1);
        out.push_back(std::move(self));
    }
    // Each strip meets the backdrop's edge it is named after, at the backdrop's scale.
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (Side side : sides) {
        const Texture* st = strips[side];
        if (!st) continue;
        const Size ss = st->size();
        Rect r;
        switch (side) {
            case Left: r = {-ss.width, (size.height - ss.height) / 2, ss.width, ss.height}; break;
            case Right: r = {size.width, (size.height - ss.height) / 2, ss.width, ss.height}; break;
            case Bottom: r = {(size.width - ss.width) / 2, -ss.height, ss.width, ss.height}; break;
            case Top: r = {(size.width - ss.width) / 2, size.height, ss.width, ss.height}; break;
        }
        BandPicture b{st->shared_from_this(), {}};
        pushQuad(b.quads, t, r, uv, shade, 1);
        out.push_back(std::move(b));
    }
    return out;
}

}  // namespace eng
