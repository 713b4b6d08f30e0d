#pragma once
// Pictures by file name, through a cache (one texture per name). A picture that cannot be read
// gives a visible placeholder of a fixed small size and one log line naming it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/base/geometry.h"
#include "engine/render/image.h"

namespace eng {

// Shared-owned (weak_from_this lets a renderer tell whether a texture it uploaded still lives,
// and canvases keep what they recorded alive).
class Texture : public std::enable_shared_from_this<Texture> {
public:
    explicit Texture(Image image, std::string name = {});
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    Size size() const { return {float(image_.width), float(image_.height)}; }
    const std::string& name() const { return name_; }
    // The decoded pixels are kept, so a lost GL context can rebuild the texture.
    const Image& image() const { return image_; }
    void replaceImage(Image image);
    bool isPlaceholder() const { return placeholder_; }
    void setPlaceholder(bool p) { placeholder_ = p; }

    // Backend handle (GL texture name), managed by the renderer; 0 when not uploaded.
    uint32_t handle = 0;
    // Bumped when the pixels change, so the renderer re-uploads.
    uint32_t version = 1;
    // Set by the canvas that draws into this texture: rebuilds it after a lost context, before a
    // sprite showing it (or another canvas replaying it) draws it.
    std::function<void()> rebuild;

private:
    Image image_;
    std::string name_;
    bool placeholder_ = false;
};

class TextureCache {
public:
    static TextureCache& shared();
    // A picture of the asset directory; the placeholder (logged once per name) when unreadable.
    std::shared_ptr<Texture> get(const std::string& name);
    // A picture the game wrote, by full path: never cached, null when unreadable.
    std::shared_ptr<Texture> loadFile(const std::string& fullPath);
    // Forgets every cached picture; sprites keep what they hold.
    void clear();
    // Forgets the pictures no sprite holds any more.
    void releaseUnused();
    size_t count() const { return textures_.size(); }
    size_t bytes() const;
    static constexpr int kPlaceholderSide = 32;

private:
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    std::map<std::string, bool> reported_;
};

}  // namespace eng
