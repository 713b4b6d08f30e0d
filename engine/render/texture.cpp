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

TextureCache::~TextureCache() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    work_.notify_all();
    for (auto& t : workers_) t.join();
}

std::shared_ptr<Texture> TextureCache::get(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    Image img;
    std::string error;
    const std::string path = Files::assetPath(name);
    std::shared_ptr<Texture> tex;
    if (!path.empty() && takeFromWorkers(name, img)) {
        // Decoded ahead, off this thread.
    } else if (path.empty()) {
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
    // What is still wanted is read afresh, in the background.
    const std::vector<std::string> wanted(wanted_.begin(), wanted_.end());
    prefetch(wanted);
}

void TextureCache::releaseUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.use_count() == 1 && !wanted_.count(it->first)) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// --- decoding ahead ---

namespace {
// Two decoders: a scene's pictures are ready in about half the time, and a phone keeps cores for
// the game and the GL driver.
constexpr int kWorkers = 2;
}  // namespace

void TextureCache::startWorkers() {
    if (!workers_.empty()) return;
    for (int i = 0; i < kWorkers; ++i) workers_.emplace_back([this] { workerLoop(); });
}

void TextureCache::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        running_.insert(job.name);
        lock.unlock();
        Image img;
        std::string error;
        // A file that cannot be read is left to get(), which logs it and shows the placeholder.
        const bool ok = loadPNG(job.path, img, error);
        lock.lock();
        running_.erase(job.name);
        if (ok && !stopping_) decoded_[job.name] = std::move(img);
        done_.notify_all();
    }
}

void TextureCache::prefetch(const std::vector<std::string>& names) {
    wanted_ = std::set<std::string>(names.begin(), names.end());
    {
        std::lock_guard lock(mutex_);
        std::erase_if(queue_, [this](const Job& j) { return !wanted_.count(j.name); });
        std::erase_if(decoded_, [this](const auto& kv) { return !wanted_.count(kv.first); });
    }
    queueWanted();
}

void TextureCache::want(const std::vector<std::string>& names) {
    wanted_.insert(names.begin(), names.end());
    queueWanted();
}

void TextureCache::queueWanted() {
    std::vector<Job> jobs;
    for (const auto& name : wanted_) {
        if (textures_.count(name)) continue;
        const std::string path = Files::assetPath(name);
        if (!path.empty() && Files::exists(path)) jobs.push_back({name, path});
    }
    {
        std::lock_guard lock(mutex_);
        for (auto& job : jobs) {
            if (decoded_.count(job.name) || running_.count(job.name)) continue;
            bool queued = false;
            for (const Job& q : queue_) queued = queued || q.name == job.name;
            if (!queued) queue_.push_back(std::move(job));
        }
        if (!queue_.empty()) startWorkers();
    }
    work_.notify_all();
}

bool TextureCache::takeFromWorkers(const std::string& name, Image& out) {
    std::unique_lock lock(mutex_);
    if (workers_.empty()) return false;
    // Queued but not started: this thread decodes it itself, the usual way.
    std::erase_if(queue_, [&](const Job& j) { return j.name == name; });
    done_.wait(lock, [&] { return !running_.count(name); });
    auto it = decoded_.find(name);
    if (it == decoded_.end()) return false;
    out = std::move(it->second);
    decoded_.erase(it);
    return true;
}

std::vector<std::shared_ptr<Texture>> TextureCache::adoptDecoded(size_t maxCount) {
    std::vector<std::shared_ptr<Texture>> out;
    std::lock_guard lock(mutex_);
    while (out.size() < maxCount && !decoded_.empty()) {
        auto node = decoded_.extract(decoded_.begin());
        if (textures_.count(node.key())) continue;
        auto tex = std::make_shared<Texture>(std::move(node.mapped()), node.key());
        textures_[node.key()] = tex;
        out.push_back(std::move(tex));
    }
    return out;
}

size_t TextureCache::pendingDecodes() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + running_.size() + decoded_.size();
}

size_t TextureCache::decodedBytes() const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const auto& [name, img] : decoded_) n += img.rgba.size();
    return n;
}

void TextureCache::waitForDecodes() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return queue_.empty() && running_.empty(); });
}

std::vector<std::string> TextureCache::names() const {
    std::vector<std::string> out;
    for (const auto& [name, t] : textures_) out.push_back(name);
    return out;
}

size_t TextureCache::bytes() const {
    size_t n = 0;
    for (const auto& [name, t] : textures_) n += t->image().rgba.size();
    return n;
}

}  // namespace eng
