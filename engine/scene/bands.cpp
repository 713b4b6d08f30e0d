#include "engine/scene/bands.h"

#include <algorithm>
#include <cmath>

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

namespace {

// Walks what a subtree draws in order (children below zero, the node, the rest) and multiplies in
// what each black shade over the whole design area lets through, once something was drawn under it.
void shadesIn(const Node* n, const Affine& parent, Size design, bool& drawn, float& through) {
    if (!n->isVisible()) return;
    const Affine t = parent * n->localToParent();
    const auto& kids = n->children();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->zOrder() < 0; ++i) shadesIn(kids[i].get(), t, design, drawn, through);
    if (n->opacity() > 0) {
        if (auto* layer = dynamic_cast<const ColorLayer*>(n)) {
            const Color3B c = layer->color();
            const Size size = layer->contentSize();
            const Rect box = t.applyRect({0, 0, size.width, size.height});
            const bool square = std::abs(t.b) < 1e-4f && std::abs(t.c) < 1e-4f;
            if (drawn && c.r == 0 && c.g == 0 && c.b == 0 && layer->blendFunc() == BlendFunc::normal() && square &&
                box.minX() <= 0 && box.minY() <= 0 && box.maxX() >= design.width && box.maxY() >= design.height)
                through *= 1 - float(n->opacity()) / 255;
            drawn = true;
        } else if (auto* sprite = dynamic_cast<const Sprite*>(n); sprite && sprite->texture()) {
            drawn = true;
        }
    }
    for (; i < kids.size(); ++i) shadesIn(kids[i].get(), t, design, drawn, through);
}

}  // namespace

float shadeOver(const Node* scene, Size design) {
    if (!scene) return 0;
    bool drawn = false;
    float through = 1;
    shadesIn(scene, Affine::identity(), design, drawn, through);
    return 1 - through;
}

std::vector<BandPictures::Side> BandPictures::sidesShown(const Rect& frame, Size window) {
    if (frame.empty()) return {};
    const float across = window.width - frame.size.width, up = window.height - frame.size.height;
    const bool wide = across >= up;
    if ((wide ? across : up) < 1) return {};
    return wide ? std::vector<Side>{Left, Right} : std::vector<Side>{Bottom, Top};
}

std::vector<std::string> BandPictures::stripsOf(const std::vector<std::string>& pictures, const Rect& frame,
                                                Size window, Size design) {
    std::vector<std::string> out;
    const std::vector<Side> sides = sidesShown(frame, window);
    if (sides.empty()) return out;
    for (const std::string& picture : pictures)
        for (Side side : sides) {
            std::string name = bandName(picture, side);
            if (!Files::exists(Files::assetPath(name))) continue;
            TextureCache::shared().setCut(name, stripCut(side, frame, window, design));
            out.push_back(std::move(name));
        }
    return out;
}

ImageCut BandPictures::stripCut(Side side, const Rect& frame, Size window, Size design, float reach) {
    if (frame.empty()) return {};
    // A backdrop's picture keeps its shape in the frame, its width the design area's: a window
    // pixel is this many of its pixels (and its strips'), either way.
    const float k = design.width / frame.size.width;
    float band = 0;
    switch (side) {
        case Left: band = frame.minX(); break;
        case Right: band = window.width - frame.maxX(); break;
        case Bottom: band = window.height - frame.maxY(); break;
        case Top: band = frame.minY(); break;
    }
    // The frame's corner is placed at whole pixels (rounded down): a pixel more.
    band = std::max((band + 1) * k, reach);
    const int keep = (int(std::ceil(band)) + kCutMargin + kCutStep - 1) / kCutStep * kCutStep;
    // Each strip meets the frame with its edge facing it: the left strip its right columns.
    static const ImageCut::Edge kNear[] = {ImageCut::Right, ImageCut::Left, ImageCut::Top, ImageCut::Bottom};
    return {kNear[side], keep};
}

std::string BandPictures::bandName(const std::string& backdrop, Side side) {
    static const char* const kSide[] = {"_left", "_right", "_bottom", "_top"};
    const size_t dot = backdrop.rfind('.');
    const std::string stem = dot == std::string::npos ? backdrop : backdrop.substr(0, dot);
    const std::string ext = dot == std::string::npos ? ".png" : backdrop.substr(dot);
    return stem + kSide[side] + ext;
}

const Texture* BandPictures::strip(const std::string& backdrop, Side side, ImageCut cut) {
    Strip& s = strips_[side];
    const std::string name = backdrop.empty() ? std::string() : bandName(backdrop, side);
    if (name != s.lookedUp || (s.texture && !s.cut.covers(cut))) {
        // Looked for once per backdrop and side (a missing file is not asked for every frame),
        // and again when the window outgrows the part of it kept.
        const bool exists = name == s.lookedUp || (!name.empty() && Files::exists(Files::assetPath(name)));
        s.lookedUp = name;
        s.cut = cut;
        s.texture.reset();
        if (exists) {
            TextureCache::shared().setCut(name, cut);
            s.texture = TextureCache::shared().get(name);
        }
        if (s.texture && s.texture->isPlaceholder()) s.texture.reset();
    }
    return s.texture.get();
}

namespace {

// Less of a backdrop than this beyond the design area (its points) is not worth a quad.
constexpr float kSliver = 0.01f;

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
    const std::vector<Side> sides = sidesShown(frame, window);
    if (sides.empty()) return out;
    const bool wide = sides[0] == Left;
    const auto& tex = back->texture();
    const Affine t = back->nodeToWorld();
    const Size size = back->contentSize();
    const float shade = 1 - std::clamp(cover, 0.0f, 1.0f);

    // The strips drawn for this shape: left and right, or bottom and top.
    const std::string& picture = back->picture().empty() ? tex->name() : back->picture();
    // The whole window in design points (y up from the frame's bottom), then in the backdrop's:
    // how far beyond each of its edges the bands go.
    const float kx = design.width / frame.size.width, ky = design.height / frame.size.height;
    const Rect windowPoints{-frame.minX() * kx, -(window.height - frame.maxY()) * ky, window.width * kx,
                            window.height * ky};
    const Rect local = t.inverse().applyRect(windowPoints);
    const float reach[4] = {std::max(1.0f, -local.minX()), std::max(1.0f, local.maxX() - size.width),
                            std::max(1.0f, -local.minY()), std::max(1.0f, local.maxY() - size.height)};
    const Texture* strips[4] = {};
    for (Side side : sides) strips[side] = strip(picture, side, stripCut(side, frame, window, design, reach[side]));
    // A page member's corner of its page is not worth mirroring: only its strips then.
    const bool ownTexture = !tex->page() && !tex->isPlaceholder();
    const bool skip[4] = {strips[0] != nullptr, strips[1] != nullptr, strips[2] != nullptr, strips[3] != nullptr};
    if (ownTexture && !(strips[sides[0]] && strips[sides[1]])) {
        BandPicture mirrored{tex, {}};
        edgeStrips(mirrored.quads, t, size.width, size.height, wide, reach, skip, shade, back->flipX(),
                   back->flipY());
        out.push_back(std::move(mirrored));
    }
    if (ownTexture) {
        // Only where it goes on beyond the design area: the frame draws the rest over it (a
        // backdrop of the design area's size has nothing to add, and a phone is spared a
        // screenful of fill).
        BandPicture self{tex, {}};
        const float w = size.width, h = size.height;
        auto uvAt = [&](float x, float y) {
            const float u = x / w, v = 1 - y / h;
            return Vec2{back->flipX() ? 1 - u : u, back->flipY() ? 1 - v : v};
        };
        auto piece = [&](Rect r) {
            if (r.size.width < kSliver || r.size.height < kSliver) return;
            const Vec2 uv[4] = {uvAt(r.minX(), r.minY()), uvAt(r.maxX(), r.minY()), uvAt(r.minX(), r.maxY()),
                                uvAt(r.maxX(), r.maxY())};
            pushQuad(self.quads, t, r, uv, shade, 1);
        };
        if (std::abs(t.b) > 1e-4f || std::abs(t.c) > 1e-4f) {
            piece({0, 0, w, h});  // turned: drawn whole
        } else {
            const Rect inner = t.inverse().applyRect({0, 0, design.width, design.height});
            const float x0 = std::clamp(inner.minX(), 0.0f, w), x1 = std::clamp(inner.maxX(), x0, w);
            const float y0 = std::clamp(inner.minY(), 0.0f, h), y1 = std::clamp(inner.maxY(), y0, h);
            piece({0, 0, x0, h});
            piece({x1, 0, w - x1, h});
            piece({x0, 0, x1 - x0, y0});
            piece({x0, y1, x1 - x0, h - y1});
        }
        if (!self.quads.empty()) out.push_back(std::move(self));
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
