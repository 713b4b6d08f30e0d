#include "engine/render/texture.h"

#include "engine/base/files.h"
#include "engine/base/log.h"

namespace eng {

Texture::Texture(Image image, std::string name) : image_(std::move(image)), name_(std::move(name)) {}

void Texture::replaceImage(Image image) {
    image_ = std::move(image);
    ++version;
}

namespace {
// Magenta and white checks: plainly wrong on screen, never mistaken for art.
Image placeholderImage() {
    const int n = TextureCache::kPlaceholderSide;
    Image img;
    img.width = img.height = n;
    img.rgba.resize(size_t(n) * n * 4);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            uint8_t* p = &img.rgba[(size_t(y) * n + size_t(x)) * 4];
            const bool check = ((x / 8) + (y / 8)) % 2 == 0;
            p[0] = 255;
            p[1] = check ? 0 : 255;
            p[2] = 255;
            p[3] = 255;
        }
    }
    return img;
}
}  // namespace

TextureCache& TextureCache::shared() {
    static TextureCache* c = new TextureCache;
    return *c;
}

std::shared_ptr<Texture> TextureCache::get(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    Image img;
    std::string error;
    const std::string path = Files::assetPath(name);
    std::shared_ptr<Texture> tex;
    if (path.empty()) {
        error = "is not a valid file name";
    } else if (!Files::exists(path)) {
        error = "is missing";
    } else {
        loadPNG(path, img, error);
    }
    if (!img.empty()) {
        tex = std::make_shared<Texture>(std::move(img), name);
    } else {
        if (!reported_[name]) {
            reported_[name] = true;
            log("picture %s %s: showing a placeholder", name.c_str(), error.c_str());
        }
        tex = std::make_shared<Texture>(placeholderImage(), name);
        tex->setPlaceholder(true);
    }
    textures_[name] = tex;
    return tex;
}

std::shared_ptr<Texture> TextureCache::loadFile(const std::string& fullPath) {
    Image img;
    std::string error;
    if (!loadPNG(fullPath, img, error)) {
        log("picture %s %s: showing nothing", fullPath.c_str(), error.c_str());
        return nullptr;
    }
    return std::make_shared<Texture>(std::move(img), fullPath);
}

void TextureCache::clear() {
    textures_.clear();
    reported_.clear();
}

void TextureCache::releaseUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.use_count() == 1) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

size_t TextureCache::bytes() const {
    size_t n = 0;
    for (const auto& [name, t] : textures_) n += t->image().rgba.size();
    return n;
}

}  // namespace eng
