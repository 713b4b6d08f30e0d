#include "engine/render/texture.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/threads.h"
#if !ENG_THREADS
#include "engine/render/async_decode.h"
#endif
#include "engine/render/picture_writer.h"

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

void Texture::replaceImage(Image image) {
    image_ = std::move(image);
    ++version;
    takeAverage();
    takeParts();
}

void Texture::takeParts() {
    const Image& im = image_;
    const bool known = !im.empty() && im.rgba.size() >= size_t(im.width) * size_t(im.height) * 4;
    PictureParts found = known ? pictureParts(im) : PictureParts{{{0, 0, std::max(0, im.width), std::max(0, im.height)}}, {}};
    setParts(std::move(found.visible));
    opaque_ = std::move(found.opaque);
}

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
    for (int i = 0; i < 4; ++i) at[quad[i].u > 0.5f][quad[i].v > 0.5f] = {quad[i].x, quad[i].y};
    const Vec2 o = at[0][0], du = at[1][0] - o, dv = at[0][1] - o;
    const bool clearKeeps = (blend.dst == BlendFactor::One || blend.dst == BlendFactor::OneMinusSrcAlpha) &&
                            !drawAsAsked();
    const bool square = (du.y == 0 && dv.x == 0) || (du.x == 0 && dv.y == 0);
    const PixelRect* rects = &all;
    size_t n = 1;
    if (clearKeeps && square) {
        rects = parts_.data();
        n = parts_.size();
    } else if (clearKeeps) {
        rects = &partBounds_;
        n = parts_.empty() ? 0 : 1;
    }
    // Texel (x, y) of the picture in its page: the page holds the trimmed part at pageUV.
    const float pw = page_ ? float(page_->width()) : float(W), ph = page_ ? float(page_->height()) : float(H);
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
    auto channel = [&](int c) { return uint8_t(std::clamp(sum[c] * 255.0 / sum[3] + 0.5, 0.0, 255.0)); };
    average_ = {channel(0), channel(1), channel(2)};
}

void Texture::dropPixels() {
    if (!reloadable_ || dropped_) return;
    std::vector<uint8_t>().swap(image_.rgba);
    dropped_ = true;
}

bool Texture::reloadPixels(Image& out) const {
    std::string error;
    const bool read = remake_ ? remake_(out) : loadPNG(Files::assetPath(name_), out, error);
    if (remake_ && !read) error = "a file of it is missing";
    if (!read || out.width != image_.width || out.height != image_.height) {
        log("picture %s cannot be read again after a lost context: %s", name_.c_str(), error.c_str());
        return false;
    }
    return true;
}

void Texture::setPage(std::shared_ptr<Texture> page, Rect uv, Rect trim) {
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
            const float u = t.origin.x + quad[i].u * t.size.width, v = t.origin.y + quad[i].v * t.size.height;
            const Vec2 p = o + du * u + dv * v;
            quad[i].x = p.x;
            quad[i].y = p.y;
        }
    }
    for (int i = 0; i < 4; ++i) {
        quad[i].u = pageUV_.origin.x + quad[i].u * pageUV_.size.width;
        quad[i].v = pageUV_.origin.y + quad[i].v * pageUV_.size.height;
    }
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
    static TextureCache* c = [] {
#if defined(__GLIBC__)
        // Pictures are large and come and go with every scene. glibc would soon serve them from
        // its heaps (it raises its threshold after the first large free), where the holes they
        // leave keep the process growing; mapped straight from the system, they are given back.
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
        return new TextureCache;
    }();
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

TextureCache::FileStamp TextureCache::stampOf(const std::string& name) {
    struct stat st {};
    const std::string path = Files::assetPath(name);
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
    return {int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, int64_t(st.st_size), uint64_t(st.st_ino)};
}

void TextureCache::remember(const std::string& name, const std::shared_ptr<Texture>& tex) {
    textures_[name] = tex;
    stamps_[name] = stampOf(name);
}

std::vector<TextureCache::FileStamp> TextureCache::pageStamps(const std::string& page) const {
    std::vector<FileStamp> out;
    if (auto it = pages_.find(page); it != pages_.end())
        for (const auto& m : it->second) out.push_back(stampOf(m));
    return out;
}

std::shared_ptr<Texture> TextureCache::reclaim(const std::string& name) {
    auto it = emptied_.find(name);
    if (it == emptied_.end()) return nullptr;
    std::shared_ptr<Texture> tex = it->second.texture.lock();
    const FileStamp then = it->second.stamp;
    emptied_.erase(it);
    if (!tex || then.size < 0 || !(stampOf(name) == then)) return nullptr;
    textures_[name] = tex;
    stamps_[name] = then;
    return tex;
}

std::shared_ptr<Texture> TextureCache::get(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    checkAssetDir();
    if (auto back = reclaim(name)) return back;
    if (pageOf_.count(name)) {
        if (auto member = pageMember(name)) {
            textures_[name] = member;
            return member;
        }
        // A member that could not be packed (unreadable) is reported as any picture is.
    }
    Decoded ahead;
    Image& img = ahead.image;
    std::string error;
    const std::string path = Files::assetPath(name);
    std::shared_ptr<Texture> tex;
    if (!path.empty() && takeFromWorkers(name, ahead)) {
        // Decoded ahead, off this thread.
    } else if (path.empty()) {
        error = "is not a valid file name";
    } else if (!Files::exists(path)) {
        error = "is missing";
    } else {
        loadPNG(path, img, error);
    }
    if (!img.empty()) {
        tex = std::make_shared<Texture>(std::move(img), name, std::move(ahead.parts));
        tex->setReloadable(true);
        remember(name, tex);
        return tex;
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
    // Just saved by the game: the pixels it was written from, with no decode.
    if (auto written = PictureWriter::shared().takeWritten(fullPath)) return written;
    if (PictureWriter::shared().lastSaveFailed(fullPath)) {
        log("picture %s was not written this time (what is there is older): showing nothing", fullPath.c_str());
        return nullptr;
    }
    if (!loadPNG(fullPath, img, error)) {
        log("picture %s %s: showing nothing", fullPath.c_str(), error.c_str());
        return nullptr;
    }
    return std::make_shared<Texture>(std::move(img), fullPath);
}

void TextureCache::clear() {
    emptied_.clear();
    for (const auto& [name, tex] : textures_) {
        // Shown by a sprite, read from a file of its own.
        if (tex.use_count() > 1 && tex->isReloadable() && !tex->page()) emptied_[name] = {tex, stamps_[name]};
    }
    textures_.clear();
    stamps_.clear();
    PictureWriter::shared().forgetWritten();
    // Decodes ahead of files changed since would serve the old picture: they are read again.
    // A decode under way may have read the old file: its result is dropped (get() reads it).
    {
        std::lock_guard lock(mutex_);
        std::erase_if(decoded_, [this](const auto& kv) { return !aheadCurrent(kv.first); });
        std::erase_if(packed_, [this](const auto& kv) { return !aheadCurrent(kv.first); });
        ++generation_;
        for (Job& job : queue_) job.generation = generation_;
    }
    // A page still shown, none of whose files changed, stays: its members come from it again.
    for (auto it = livePages_.begin(); it != livePages_.end();) {
        if (!it->second.expired() && pageStamps_[it->first] == pageStamps(it->first)) {
            ++it;
            continue;
        }
        for (const auto& m : pages_[it->first]) memberSpots_.erase(m);
        pageStamps_.erase(it->first);
        it = livePages_.erase(it);
    }
    // What is still wanted is read afresh, in the background.
    const std::vector<std::string> wanted(wanted_.begin(), wanted_.end());
    prefetch(wanted);
}

void TextureCache::releaseUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.use_count() == 1 && !wanted_.count(it->first)) {
            stamps_.erase(it->first);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// --- decoding ahead ---

#if ENG_THREADS
namespace {
// Two decoders: a scene's pictures are ready in about half the time, and a phone keeps cores for
// the game and the GL driver.
constexpr int kWorkers = 2;
}  // namespace
#endif

void TextureCache::startWorkers() {
#if ENG_THREADS
    if (!workers_.empty()) return;
    for (int i = 0; i < kWorkers; ++i) workers_.emplace_back([this] { workerLoop(); });
#endif
}

void TextureCache::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        runJob(lock);
    }
}

void TextureCache::runJob(std::unique_lock<std::mutex>& lock) {
    Job job = std::move(queue_.front());
    queue_.pop_front();
    running_.insert(job.name);
#if !ENG_THREADS
    if (asyncDecodeReady()) {
        decodeElsewhere(std::move(job));
        return;
    }
#endif
    lock.unlock();
    Image img;
    PictureParts parts;
    std::string error;
    PackedPage packed;
    bool ok = false;
    // Nothing a file holds may end the process: a decode that runs out of memory is a
    // picture that cannot be read, which get() then reports.
    try {
        if (!job.members.empty()) {
            std::vector<std::pair<std::string, Image>> members;
            for (const auto& [name, path] : job.members) {
                Image m;
                if (loadPNG(path, m, error)) members.emplace_back(name, std::move(m));
            }
            packed = pack(std::move(members));
        } else {
            // A file that cannot be read is left to get(), which logs it and shows the placeholder.
            ok = loadPNG(job.path, img, error);
            if (ok) parts = pictureParts(img);
        }
    } catch (const std::exception& e) {
        log("picture %s could not be decoded ahead: %s", job.name.c_str(), e.what());
        packed = PackedPage{};
        img = Image{};
        ok = false;
    }
    lock.lock();
    running_.erase(job.name);
    if (!stopping_ && job.generation == generation_) {
        if (!job.members.empty() && !packed.image.empty())
            packed_[job.name] = std::move(packed);
        else if (ok)
            decoded_[job.name] = {std::move(img), std::move(parts)};
    }
    done_.notify_all();
}

#if !ENG_THREADS
// The browser's worker decodes; each result comes back on this thread between frames. A page's
// members are packed here once the last is back, in their own order, as a worker packs them.
void TextureCache::decodeElsewhere(Job job) {
    auto shared = std::make_shared<const Job>(std::move(job));
    auto finish = [this, shared](std::function<void()> store) {
        std::lock_guard lock(mutex_);
        running_.erase(shared->name);
        if (!stopping_ && shared->generation == generation_) store();
        done_.notify_all();
    };
    if (shared->members.empty()) {
        std::vector<uint8_t> bytes;
        // A file that cannot be read is left to get(), which logs it and shows the placeholder.
        if (!Files::readFile(shared->path, bytes, size_t(kMaxImageFileBytes))) return finish([] {});
        decodeAsync(std::move(bytes), [this, shared, finish](bool ok, Image img) {
            finish([&] {
                if (ok) decoded_[shared->name] = {std::move(img), std::nullopt};
            });
        });
        return;
    }
    struct Gather {
        size_t left = 0;
        std::vector<std::pair<std::string, Image>> members;
        std::vector<bool> decoded;
    };
    auto gather = std::make_shared<Gather>();
    gather->members.resize(shared->members.size());
    gather->decoded.assign(shared->members.size(), false);
    auto packIfDone = [this, shared, gather, finish] {
        if (gather->left > 0) return;
        std::vector<std::pair<std::string, Image>> members;
        for (size_t i = 0; i < gather->members.size(); ++i)
            if (gather->decoded[i]) members.push_back(std::move(gather->members[i]));
        PackedPage packed = pack(std::move(members));
        finish([&] {
            // A page shown meanwhile was packed on this thread: this copy is not wanted.
            const auto live = livePages_.find(shared->name);
            if (live == livePages_.end() || live->second.expired()) packed_[shared->name] = std::move(packed);
        });
    };
    for (size_t i = 0; i < shared->members.size(); ++i) {
        std::vector<uint8_t> bytes;
        if (!Files::readFile(shared->members[i].second, bytes, size_t(kMaxImageFileBytes))) continue;
        ++gather->left;
        decodeAsync(std::move(bytes), [gather, i, name = shared->members[i].first, packIfDone](bool ok, Image img) {
            if (ok) {
                gather->members[i] = {name, std::move(img)};
                gather->decoded[i] = true;
            }
            --gather->left;
            packIfDone();
        });
    }
    packIfDone();
}
#endif

bool TextureCache::aheadCurrent(const std::string& name) const {
    auto it = aheadStamps_.find(name);
    if (it == aheadStamps_.end()) return false;
    return pages_.count(name) ? it->second == pageStamps(name) : it->second == std::vector<FileStamp>{stampOf(name)};
}

void TextureCache::checkAssetDir() {
    if (Files::assetDir() == workDir_) return;
    workDir_ = Files::assetDir();
    reported_.clear();  // other files: what they lack is news
    livePages_.clear();
    memberSpots_.clear();
    pageStamps_.clear();
    emptied_.clear();
    std::lock_guard lock(mutex_);
    ++generation_;
    queue_.clear();
    decoded_.clear();
    packed_.clear();
}

void TextureCache::prefetch(const std::vector<std::string>& names) {
    checkAssetDir();
    wanted_ = std::set<std::string>(names.begin(), names.end());
    {
        std::lock_guard lock(mutex_);
        // A page stays wanted while one of its members is.
        auto pageWanted = [this](const std::string& page) {
            for (const auto& m : pages_[page])
                if (wanted_.count(m)) return true;
            return false;
        };
        std::erase_if(queue_, [&](const Job& j) {
            return j.members.empty() ? !wanted_.count(j.name) : !pageWanted(j.name);
        });
        std::erase_if(decoded_, [this](const auto& kv) { return !wanted_.count(kv.first); });
        std::erase_if(packed_, [&](const auto& kv) { return !pageWanted(kv.first); });
    }
    queueWanted();
}

void TextureCache::want(const std::vector<std::string>& names) {
    checkAssetDir();
    wanted_.insert(names.begin(), names.end());
    queueWanted();
}

void TextureCache::queueWanted() {
    std::vector<Job> jobs;
    std::set<std::string> pages;
    for (const auto& name : wanted_) {
        if (textures_.count(name) || reclaim(name)) continue;
        if (auto p = pageOf_.find(name); p != pageOf_.end()) {
            if (!livePages_[p->second].expired()) continue;  // members come from it at no cost
            if (pages.insert(p->second).second) jobs.push_back(pageJob(p->second));
            continue;
        }
        const std::string path = Files::assetPath(name);
        if (!path.empty() && Files::exists(path)) jobs.push_back({name, path, 0, {}, {stampOf(name)}});
    }
    {
        std::lock_guard lock(mutex_);
        for (auto& job : jobs) {
            if (decoded_.count(job.name) || packed_.count(job.name) || running_.count(job.name)) continue;
            job.generation = generation_;
            bool queued = false;
            for (const Job& q : queue_) queued = queued || q.name == job.name;
            if (queued) continue;
            aheadStamps_[job.name] = job.stamps;
            queue_.push_back(std::move(job));
        }
        if (!queue_.empty()) startWorkers();
    }
    work_.notify_all();
}

bool TextureCache::takeFromWorkers(const std::string& name, Decoded& out) {
    std::unique_lock lock(mutex_);
    // Queued but not started: this thread decodes it itself, the usual way.
    std::erase_if(queue_, [&](const Job& j) { return j.name == name; });
    if (!workers_.empty()) done_.wait(lock, [&] { return !running_.count(name); });
    auto it = decoded_.find(name);
    if (it == decoded_.end()) return false;
    out = std::move(it->second);
    decoded_.erase(it);
    return true;
}

std::vector<std::shared_ptr<Texture>> TextureCache::adoptDecoded(size_t maxCount) {
    std::vector<std::shared_ptr<Texture>> out;
    checkAssetDir();
    std::unique_lock lock(mutex_);
#if !ENG_THREADS
    // No workers: one decode a frame, on this thread.
    if (!queue_.empty()) runJob(lock);
#endif
    while (out.size() < maxCount && !packed_.empty()) {
        auto node = packed_.extract(packed_.begin());
        auto page = adoptPage(node.key(), std::move(node.mapped()));
        // Its members are cached now, held by the cache while wanted.
        for (const auto& m : pages_[node.key()])
            if (!textures_.count(m))
                if (auto t = memberOf(page, m)) textures_[m] = t;
        out.push_back(std::move(page));
    }
    while (out.size() < maxCount && !decoded_.empty()) {
        auto node = decoded_.extract(decoded_.begin());
        // A decode that was under way when its scene stopped wanting it: nothing would hold it.
        if (textures_.count(node.key()) || !wanted_.count(node.key())) continue;
        Decoded& d = node.mapped();
        auto tex = std::make_shared<Texture>(std::move(d.image), node.key(), std::move(d.parts));
        tex->setReloadable(true);
        remember(node.key(), tex);
        out.push_back(std::move(tex));
    }
    return out;
}

size_t TextureCache::pendingDecodes() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + running_.size() + decoded_.size() + packed_.size();
}

size_t TextureCache::decodedBytes() const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const auto& [name, d] : decoded_) n += d.image.rgba.size();
    for (const auto& [name, page] : packed_) n += page.image.rgba.size();
    return n;
}

void TextureCache::waitForDecodes() {
    std::unique_lock lock(mutex_);
#if !ENG_THREADS
    while (!queue_.empty()) runJob(lock);
#endif
    if (!workers_.empty()) done_.wait(lock, [this] { return queue_.empty() && running_.empty(); });
}

std::vector<std::string> TextureCache::names() const {
    std::vector<std::string> out;
    for (const auto& [name, t] : textures_) out.push_back(name);
    return out;
}

size_t TextureCache::bytes() const {
    size_t n = 0;
    // What the pictures take wherever they are now, in memory or (pixels dropped) on the GPU.
    auto size = [](const Texture& t) { return t.page() ? size_t(0) : size_t(t.width()) * size_t(t.height()) * 4; };
    for (const auto& [name, t] : textures_) n += size(*t);
    for (const auto& [name, weak] : livePages_)
        if (auto page = weak.lock()) n += size(*page);
    return n;
}

// --- shared pages ---

void TextureCache::definePage(const std::string& page, const std::vector<std::string>& members) {
    pages_[page] = members;
    for (const auto& m : members) pageOf_[m] = page;
}

TextureCache::Job TextureCache::pageJob(const std::string& page) const {
    Job job{page, {}, 0, {}, pageStamps(page)};
    for (const auto& m : pages_.at(page)) {
        const std::string path = Files::assetPath(m);
        if (!path.empty() && Files::exists(path)) job.members.emplace_back(m, path);
    }
    return job;
}

TextureCache::PackedPage TextureCache::pack(std::vector<std::pair<std::string, Image>> members) {
    // Only what is not transparent goes in: a face or a beard is mostly clear around its edges.
    struct Part {
        std::string name;
        const Image* img;
        int x0, y0, w, h;  // the opaque part, in the member's pixels
    };
    std::vector<Part> parts;
    for (const auto& [name, img] : members) {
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
        parts.push_back({name, &img, x0, y0, x1 - x0 + 1, y1 - y0 + 1});
    }
    // Tallest first, each where its top ends lowest on the skyline of those placed before it;
    // two transparent pixels between pictures so filtering never bleeds. The page's width is the
    // one, up to kPageWidth each way, that leaves the least area.
    constexpr int kGap = 2;
    std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.h > b.h; });
    struct Place {
        int x, y;
    };
    struct Layout {
        std::vector<Place> at;
        int width = 0, height = 0;
    };
    struct Segment {
        int x, y, w;
    };
    auto layout = [&](int limit) {
        Layout l;
        std::vector<Segment> sky{{0, 0, limit + kGap}};
        for (const Part& part : parts) {
            const int w = part.w + kGap, h = part.h + kGap;
            int bestX = -1, bestY = 0;
            for (size_t i = 0; i < sky.size() && sky[i].x + w <= limit + kGap; ++i) {
                int y = 0, span = 0;
                for (size_t j = i; j < sky.size() && span < w; ++j) {
                    y = std::max(y, sky[j].y);
                    span += sky[j].w;
                }
                if (span < w) break;
                if (bestX < 0 || y < bestY) bestX = sky[i].x, bestY = y;
            }
            if (bestX < 0) return Layout{};  // wider than the limit
            std::vector<Segment> next;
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
    Layout best = layout(std::max(widest, kPageWidth));
    for (int limit = widest; limit < kPageWidth; limit += 16) {
        Layout l = layout(limit);
        if (l.at.size() != parts.size() || l.height > kPageWidth) continue;
        if (int64_t(l.width) * l.height < int64_t(best.width) * best.height) best = std::move(l);
    }
    const std::vector<Place>& at = best.at;
    PackedPage out;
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
        out.spots[part.name] = {Rect(float(at[i].x), float(at[i].y), float(part.w), float(part.h)),
                                Rect(float(part.x0) / w, float(part.y0) / h, float(part.w) / w, float(part.h) / h),
                                img.width, img.height, visibleParts(img), opaqueParts(img, false)};
    }
    return out;
}

Image TextureCache::repack(const std::vector<std::pair<std::string, std::string>>& members,
                           const std::map<std::string, Spot>& spots, int width, int height) {
    Image out;
    out.width = width;
    out.height = height;
    out.rgba.assign(size_t(width) * size_t(height) * 4, 0);
    const Image checks = placeholderImage();
    for (const auto& [name, path] : members) {
        auto at = spots.find(name);
        if (at == spots.end()) continue;  // unreadable when the page was made: shown on its own
        const Spot& spot = at->second;
        const int px = int(spot.inPage.origin.x), py = int(spot.inPage.origin.y);
        const int pw = int(spot.inPage.size.width), ph = int(spot.inPage.size.height);
        const int x0 = int(std::lround(spot.trim.origin.x * float(spot.width)));
        const int y0 = int(std::lround(spot.trim.origin.y * float(spot.height)));
        Image img;
        std::string error;
        const bool read = loadPNG(path, img, error);
        if (!read || img.width != spot.width || img.height != spot.height) {
            log("picture %s cannot be read again after a lost context (%s): showing a placeholder", name.c_str(),
                read ? "its size changed" : error.c_str());
            const int n = TextureCache::kPlaceholderSide;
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

std::shared_ptr<Texture> TextureCache::adoptPage(const std::string& page, PackedPage packed) {
    // Only its members are drawn, each with its own visible parts: the page's is the whole page,
    // not worth a scan of its pixels on this thread. Opaque where its members are, found as they
    // were packed.
    PictureParts parts{{PixelRect{0, 0, packed.image.width, packed.image.height}}, {}};
    for (const auto& [name, spot] : packed.spots) {
        const int dx = int(spot.inPage.origin.x) - int(std::lround(spot.trim.origin.x * float(spot.width)));
        const int dy = int(spot.inPage.origin.y) - int(std::lround(spot.trim.origin.y * float(spot.height)));
        for (const PixelRect& r : spot.opaque) parts.opaque.push_back({r.x + dx, r.y + dy, r.w, r.h});
    }
    auto tex = std::make_shared<Texture>(std::move(packed.image), page, std::move(parts));
    // Once on the GPU it lets its pixels go like any picture; packed again, from the same files,
    // it comes out the same.
    tex->setRemake([members = pageJob(page).members, spots = packed.spots, w = tex->width(), h = tex->height()](Image& out) {
        out = repack(members, spots, w, h);
        return true;
    });
    for (const auto& [name, spot] : packed.spots) memberSpots_[name] = spot;
    livePages_[page] = tex;
    pageStamps_[page] = pageStamps(page);
    return tex;
}

std::shared_ptr<Texture> TextureCache::memberOf(const std::shared_ptr<Texture>& page, const std::string& name) const {
    auto r = memberSpots_.find(name);
    if (!page || r == memberSpots_.end()) return nullptr;
    const Spot& spot = r->second;
    const Rect& px = spot.inPage;
    Image size;
    size.width = spot.width;
    size.height = spot.height;
    auto tex = std::make_shared<Texture>(std::move(size), name);
    const float w = float(page->width()), h = float(page->height());
    tex->setPage(page, Rect(px.origin.x / w, px.origin.y / h, px.size.width / w, px.size.height / h), spot.trim);
    tex->setParts(spot.parts);
    return tex;
}

std::shared_ptr<Texture> TextureCache::pageMember(const std::string& name) {
    const std::string& page = pageOf_.at(name);
    std::shared_ptr<Texture> tex = livePages_[page].lock();
    if (!tex) {
        PackedPage packed;
        bool ready = false;
        {
            std::unique_lock lock(mutex_);
            std::erase_if(queue_, [&](const Job& j) { return j.name == page; });
            // Without threads there is nothing to wait for: a page still in the browser's worker
            // is packed here too, and the worker's copy is dropped when it comes.
            if (!workers_.empty()) done_.wait(lock, [&] { return !running_.count(page); });
            if (auto it = packed_.find(page); it != packed_.end()) {
                packed = std::move(it->second);
                packed_.erase(it);
                ready = true;
            }
        }
        if (!ready) {
            // Not packed ahead: pack it here, once, for all its members.
            std::vector<std::pair<std::string, Image>> members;
            std::string error;
            for (const auto& [m, path] : pageJob(page).members) {
                Image img;
                if (loadPNG(path, img, error)) members.emplace_back(m, std::move(img));
            }
            packed = pack(std::move(members));
        }
        tex = adoptPage(page, std::move(packed));
    }
    return memberOf(tex, name);
}

}  // namespace eng
