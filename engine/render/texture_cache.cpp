#include "engine/render/texture_cache.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <sys/stat.h>

#include <cmath>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/render/picture_writer.h"

namespace eng {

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

TextureCache::TextureCache() {
    // Without threads, a page packed from the browser worker's pictures is not wanted once the
    // page was packed here for a member shown meanwhile.
    queue_.pageStillWanted = [this](const std::string& page) {
        const auto live = livePages_.find(page);
        return live == livePages_.end() || live->second.expired();
    };
}

TextureCache::FileStamp TextureCache::stampOf(const std::string& name) {
    struct stat st {};
    const std::string path = Files::assetPath(name);
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
    return {int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, int64_t(st.st_size), uint64_t(st.st_ino)};
}

void TextureCache::remember(const std::string& name, const std::shared_ptr<Texture>& tex, ImageCut made) {
    textures_[name] = tex;
    stamps_[name] = stampOf(name);
    made_[name] = made;
}

std::shared_ptr<Texture> TextureCache::pictureTexture(const std::string& name, Image image,
                                                      std::optional<PictureParts> parts, ImageCut made) {
    auto tex = std::make_shared<Texture>(std::move(image), name, std::move(parts));
    if (made.edge != ImageCut::Whole) {
        tex->setRemake([path = Files::assetPath(name), made](Image& out) {
            std::string error;
            if (!loadPNG(path, out, error)) return false;
            cutImage(out, made);
            return true;
        });
    } else {
        tex->setReloadable(true);
    }
    remember(name, tex, made);
    return tex;
}

void TextureCache::setCut(const std::string& name, ImageCut cut) {
    if (cutOf(name) == cut) return;
    cuts_[name] = cut;
    auto it = textures_.find(name);
    if (it == textures_.end() || cutCovers(name)) return;
    textures_.erase(it);
    stamps_.erase(name);
    if (wanted_.count(name)) queueWanted({name});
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
    if (!tex || then.size < 0 || !(stampOf(name) == then) || !cutCovers(name)) return nullptr;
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
    DecodeQueue::Decoded ahead;
    Image& img = ahead.image;
    std::string error;
    const std::string path = Files::assetPath(name);
    std::shared_ptr<Texture> tex;
    ImageCut made;
    if (!path.empty() && queue_.takePicture(name, ahead) && ahead.cut.covers(cutOf(name))) {
        // Decoded ahead, off this thread.
        made = ahead.cut;
    } else if (path.empty()) {
        error = "is not a valid file name";
    } else if (!Files::exists(path)) {
        error = "is missing";
    } else {
        img = Image{};
        ahead.parts.reset();
        if (loadPNG(path, img, error)) made = cutImage(img, cutOf(name));
        ++readHere_[name];
    }
    if (!img.empty()) {
        return pictureTexture(name, std::move(img), std::move(ahead.parts), made);
    } else {
        if (!reported_[name]) {
            reported_[name] = true;
            log("picture %s %s: showing a placeholder", name.c_str(), error.c_str());
        }
        tex = std::make_shared<Texture>(placeholderPicture(), name);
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
    queue_.renew([this](const std::string& name) { return aheadCurrent(name); });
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
    queue_.reset();
}

void TextureCache::prefetch(const std::vector<std::string>& names) {
    checkAssetDir();
    wanted_ = std::set<std::string>(names.begin(), names.end());
    queue_.keepOnly([this](const std::string& name, bool page) {
        if (!page) return wanted_.count(name) > 0;
        // A page stays wanted while one of its members is.
        for (const auto& m : pages_[name])
            if (wanted_.count(m)) return true;
        return false;
    });
    queueWanted(names);
}

void TextureCache::want(const std::vector<std::string>& names) {
    checkAssetDir();
    wanted_.insert(names.begin(), names.end());
    queueWanted(names);
}

void TextureCache::queueWanted(const std::vector<std::string>& names) {
    std::vector<DecodeQueue::Job> jobs;
    std::map<std::string, std::vector<FileStamp>> stamps;
    std::set<std::string> pages, seen;
    for (const auto& name : names) {
        if (!seen.insert(name).second) continue;
        if (textures_.count(name) || reclaim(name)) continue;
        if (auto p = pageOf_.find(name); p != pageOf_.end()) {
            if (!livePages_[p->second].expired()) continue;  // members come from it at no cost
            if (pages.insert(p->second).second) {
                jobs.push_back(pageJob(p->second));
                stamps[p->second] = pageStamps(p->second);
            }
            continue;
        }
        const std::string path = Files::assetPath(name);
        if (!path.empty() && Files::exists(path)) {
            jobs.push_back({name, path, {}, 0, cutOf(name)});
            stamps[name] = {stampOf(name)};
        }
    }
    for (const std::string& name : queue_.add(std::move(jobs))) aheadStamps_[name] = std::move(stamps[name]);
}

std::vector<std::shared_ptr<Texture>> TextureCache::adoptDecoded(size_t maxCount) {
    std::vector<std::shared_ptr<Texture>> out;
    checkAssetDir();
    queue_.step();
    if (!queue_.hasFinished()) return out;
    std::vector<std::pair<std::string, PackedPage>> pages;
    std::vector<std::pair<std::string, DecodeQueue::Decoded>> pictures;
    // A decode that was under way when its scene stopped wanting it: nothing would hold it.
    queue_.takeFinished(maxCount, [this](const std::string& name) { return !textures_.count(name) && wanted_.count(name); },
                        pages, pictures);
    for (auto& [name, packed] : pages) {
        auto page = adoptPage(name, std::move(packed));
        // Its members are cached now, held by the cache while wanted.
        for (const auto& m : pages_[name])
            if (!textures_.count(m))
                if (auto t = memberOf(page, m)) textures_[m] = t;
        out.push_back(std::move(page));
    }
    for (auto& [name, d] : pictures) {
        // Cut for a smaller window than now: decoded again.
        if (!d.cut.covers(cutOf(name))) {
            queueWanted({name});
            continue;
        }
        out.push_back(pictureTexture(name, std::move(d.image), std::move(d.parts), d.cut));
    }
    return out;
}

size_t TextureCache::pendingDecodes() const { return queue_.pending(); }

size_t TextureCache::decodedBytes() const { return queue_.bytes(); }

void TextureCache::waitForDecodes() { queue_.waitAll(); }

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

DecodeQueue::Job TextureCache::pageJob(const std::string& page) const {
    DecodeQueue::Job job{page, {}, {}, 0, {}};
    for (const auto& m : pages_.at(page)) {
        const std::string path = Files::assetPath(m);
        if (!path.empty() && Files::exists(path)) job.members.emplace_back(m, path);
    }
    return job;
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
        out = repackPage(members, spots, w, h);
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
    const PageSpot& spot = r->second;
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
        // Not packed ahead: pack it here, once, for all its members.
        if (!queue_.takePage(page, packed)) packed = packPageFiles(pageJob(page).members);
        tex = adoptPage(page, std::move(packed));
    }
    return memberOf(tex, name);
}

}  // namespace eng
