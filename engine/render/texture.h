#pragma once
// A picture: its pixels (kept while a lost context may need them), its backend handle, the parts
// of it that show anything and where it is opaque, and, for a member of a shared page, where the
// page holds it. The cache that makes them by file name is texture_cache.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/render/image.h"
#include "engine/render/picture_parts.h"
#include "engine/render/renderer.h"

namespace eng {

// Shared-owned (weak_from_this lets a renderer tell whether a texture it uploaded still lives,
// and canvases keep what they recorded alive).
class Texture : public std::enable_shared_from_this<Texture> {
public:
    // parts: its visible and opaque parts when already worked out (a decode ahead does it off this
    // thread); otherwise they are found now.
    explicit Texture(Image image, std::string name = {}, std::optional<PictureParts> parts = std::nullopt);
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    Size size() const { return {float(image_.width), float(image_.height)}; }
    const std::string& name() const { return name_; }
    // The decoded pixels are kept, so a lost GL context can rebuild the texture.
    const Image& image() const { return image_; }
    void replaceImage(Image image);
    bool isPlaceholder() const { return placeholder_; }
    // The picture's mean colour (opaque parts weigh most), taken from a sparse grid of its pixels
    // when they arrive; false for a picture with no pixels of its own (a canvas, a page member).
    bool averageColour(Color3B& out) const {
        out = average_;
        return hasAverage_;
    }
    void setPlaceholder(bool p) { placeholder_ = p; }

    // Backend handle (GL texture name), managed by the renderer; 0 when not uploaded.
    uint32_t handle = 0;
    // Bumped when the pixels change, so the renderer re-uploads.
    uint32_t version = 1;
    // Set by the canvas that draws into this texture: rebuilds it after a lost context, before a
    // sprite showing it (or another canvas replaying it) draws it.
    std::function<void()> rebuild;

    // A picture read from an asset file lets its pixels go once the GPU holds them (the GL
    // renderer drops them after the upload); after a lost context it is read from its file again.
    void setReloadable(bool r) { reloadable_ = r; }
    bool isReloadable() const { return reloadable_; }
    // A picture made from several files (a shared page) is read again by making it again.
    void setRemake(std::function<bool(Image&)> remake) {
        remake_ = std::move(remake);
        reloadable_ = bool(remake_);
    }
    void dropPixels();
    bool pixelsDropped() const { return dropped_; }
    // The file's pixels again, for a renderer whose copy is gone. False when it cannot be read.
    bool reloadPixels(Image& out) const;

    // A picture packed into a shared page has no pixels of its own (only its size): it is drawn
    // from the page's texture, through pageUV (u and v of its top-left corner, then its extent).
    // The page holds only the part of it that is not transparent, trim: its top-left corner and
    // extent as fractions of the picture's size, from the top row down.
    void setPage(std::shared_ptr<Texture> page, Rect uv, Rect trim = Rect(0, 0, 1, 1));
    const std::shared_ptr<Texture>& page() const { return page_; }
    const Rect& pageUV() const { return pageUV_; }
    const Rect& pageTrim() const { return pageTrim_; }
    // A quad over the whole picture (corner u and v 0 or 1, as made for it) becomes the quad over
    // its trimmed part, with the page's coordinates. Nothing for a picture not in a page.
    void mapToPage(Vertex quad[4]) const;

    // Where it can show anything (see picture_parts.h), in its pixels: worked out from its pixels
    // when they arrive, a page member's when its page is packed, a canvas's from what was drawn
    // into it. All of it while its pixels are not known.
    const std::vector<PixelRect>& parts() const { return parts_; }
    void setParts(std::vector<PixelRect> parts);
    // The quads that draw it, for a quad made over all of it (corner u and v 0 or 1, as makeQuad
    // makes them), written to out (room for kMaxPictureParts quads); returns how many. Its parts,
    // where a clear pixel leaves the target as it was (the blend's destination factor is one or
    // one minus source alpha) and the quad is square to the axes; the rectangle round them where
    // it is turned (parts would meet along slanted edges, which may crack); otherwise all of it (or
    // all its page holds). In its page's coordinates when it has one.
    size_t partQuads(const Vertex quad[4], BlendFunc blend, Vertex* out) const;
    // Where a sample of it is wholly opaque (see picture_parts.h), in its own pixels: a page's are
    // its members', where it holds them. None while its pixels are not known (a canvas).
    const std::vector<PixelRect>& opaqueParts() const { return opaque_; }
    // What a draw call binds: the page, or this texture itself.
    const Texture* drawTexture() const { return page_ ? page_.get() : this; }

private:
    void takeAverage();

    Image image_;
    std::string name_;
    bool placeholder_ = false;
    Color3B average_{0, 0, 0};
    bool hasAverage_ = false;
    bool reloadable_ = false, dropped_ = false;
    std::function<bool(Image&)> remake_;
    std::shared_ptr<Texture> page_;
    Rect pageUV_, pageTrim_{0, 0, 1, 1};
    std::vector<PixelRect> parts_, opaque_;
    PixelRect partBounds_;  // the rectangle round the parts
    void takeParts();
};

// Magenta and white checks, kPlaceholderSide square: plainly wrong on screen, never mistaken for
// art (what an unreadable picture shows).
inline constexpr int kPlaceholderSide = 32;
Image placeholderPicture();

}  // namespace eng
