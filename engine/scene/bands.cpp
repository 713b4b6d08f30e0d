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

std::string BandPictures::bandName(const std::string& backdrop, bool wide) {
    const size_t dot = backdrop.rfind('.');
    const std::string stem = dot == std::string::npos ? backdrop : backdrop.substr(0, dot);
    const std::string ext = dot == std::string::npos ? ".png" : backdrop.substr(dot);
    return stem + (wide ? "_wide" : "_tall") + ext;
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
                float shade, bool flipX, bool flipY) {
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
            pushQuad(out, t, {-reach[0], 0, reach[0], h}, left, shade, alpha);
            Vec2 right[4] = {{1, 1 + shift}, {1 - s, 1 + shift}, {1, shift}, {1 - s, shift}};
            flip(right);
            pushQuad(out, t, {w, 0, reach[1], h}, right, shade, alpha);
        } else {
            // Above: at the edge v = 0 (the top row), outwards v = s. Below: at the edge v = 1.
            Vec2 above[4] = {{shift, 0}, {1 + shift, 0}, {shift, s}, {1 + shift, s}};
            flip(above);
            pushQuad(out, t, {0, h, w, reach[3]}, above, shade, alpha);
            Vec2 below[4] = {{shift, 1 - s}, {1 + shift, 1 - s}, {shift, 1}, {1 + shift, 1}};
            flip(below);
            pushQuad(out, t, {0, -reach[2], w, reach[2]}, below, shade, alpha);
        }
    }
}

}  // namespace

std::vector<BandPicture> BandPictures::make(const Scene* scene, const Rect& frame, Size window, Size design,
                                           float cover) {
    std::vector<BandPicture> out;
    const Sprite* back = backdropOf(scene);
    if (!back || frame.empty() || design.width <= 0 || design.height <= 0) return out;
    const bool wide = window.width - frame.size.width >= window.height - frame.size.height;
    if ((wide ? window.width - frame.size.width : window.height - frame.size.height) < 1) return out;
    const auto& tex = back->texture();
    const Affine t = back->nodeToWorld();
    const Size size = back->contentSize();
    const float shade = 1 - std::clamp(cover, 0.0f, 1.0f);

    // The band picture, looked for once per backdrop and shape.
    const std::string& picture = back->picture().empty() ? tex->name() : back->picture();
    const std::string name = picture.empty() ? std::string() : bandName(picture, wide);
    if (name != lookedUp_) {
        lookedUp_ = name;
        band_.reset();
        if (!name.empty() && Files::exists(Files::assetPath(name))) band_ = TextureCache::shared().get(name);
        if (band_ && band_->isPlaceholder()) band_.reset();
    }
    // A page member's corner of its page is not worth mirroring: only its band picture then.
    const bool ownTexture = !tex->page() && !tex->isPlaceholder();
    if (!band_ && ownTexture) {
        // The whole window in design points (y up from the frame's bottom), then in the backdrop's.
        const float kx = design.width / frame.size.width, ky = design.height / frame.size.height;
        const Rect windowPoints{-frame.minX() * kx, -(window.height - frame.maxY()) * ky, window.width * kx,
                                window.height * ky};
        const Rect local = t.inverse().applyRect(windowPoints);
        const float reach[4] = {std::max(1.0f, -local.minX()), std::max(1.0f, local.maxX() - size.width),
                                std::max(1.0f, -local.minY()), std::max(1.0f, local.maxY() - size.height)};
        BandPicture strips{tex, {}};
        edgeStrips(strips.quads, t, size.width, size.height, wide, reach, shade, back->flipX(), back->flipY());
        out.push_back(std::move(strips));
    }
    if (ownTexture) {
        BandPicture self{tex, {}};
        const float u0 = back->flipX() ? 1.f : 0.f, vTop = back->flipY() ? 1.f : 0.f;
        const Vec2 uv[4] = {{u0, 1 - vTop}, {1 - u0, 1 - vTop}, {u0, vTop}, {1 - u0, vTop}};
        pushQuad(self.quads, t, {0, 0, size.width, size.height}, uv, shade, 1);
        out.push_back(std::move(self));
    }
    if (band_) {
        BandPicture b{band_, {}};
        const Size bs = band_->size();
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        pushQuad(b.quads, t, {(size.width - bs.width) / 2, (size.height - bs.height) / 2, bs.width, bs.height}, uv,
                 shade, 1);
        out.push_back(std::move(b));
    }
    return out;
}

}  // namespace eng
