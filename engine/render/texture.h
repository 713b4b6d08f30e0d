#pragma once
// Pictures by file name, through a cache (one texture per name). A picture that cannot be read
// gives a visible placeholder of a fixed small size and one log line naming it.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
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

class TextureCache {
public:
    static TextureCache& shared();
    ~TextureCache();
    // A picture of the asset directory; the placeholder (logged once per name) when unreadable.
    std::shared_ptr<Texture> get(const std::string& name);
    // A picture the game wrote, by full path: never cached, null when unreadable or when the
    // game's last write of it failed (what is there is older). Waits for a write of it still in
    // progress; just written, it comes from the writer with no decode.
    std::shared_ptr<Texture> loadFile(const std::string& fullPath);
    // Forgets every cached picture; sprites keep what they hold. A picture asked for again is
    // read afresh from its file, except one a sprite still shows whose file has not changed
    // since: that is taken back, not decoded a second time. The pictures wanted ahead (see
    // prefetch) are read again in the background.
    void clear();
    // Forgets the pictures nothing holds any more, except those wanted ahead.
    void releaseUnused();
    size_t count() const { return textures_.size(); }
    // Names of the cached pictures, in order.
    std::vector<std::string> names() const;
    size_t bytes() const;
    static constexpr int kPlaceholderSide = 32;

    // Pictures wanted soon (the next scene's): decoded on worker threads, off the engine thread.
    // get() then takes a finished one at no cost, or waits for one being decoded. Each call
    // replaces the wanted set; decodes of pictures no longer wanted are dropped.
    void prefetch(const std::vector<std::string>& names);
    // Adds to the wanted set (a scene that knows what it will show next within itself).
    void want(const std::vector<std::string>& names);
    // Engine thread, once a frame: up to maxCount finished decodes become cached textures, kept
    // while wanted; returned so the renderer can upload them a few at a time.
    std::vector<std::shared_ptr<Texture>> adoptDecoded(size_t maxCount);
    // Decodes queued or running, and finished ones not adopted yet.
    size_t pendingDecodes() const;
    // Pixels decoded ahead and not adopted yet.
    size_t decodedBytes() const;
    // Waits until no decode is queued or running (tests and benchmarks).
    void waitForDecodes();
    bool isWanted(const std::string& name) const { return wanted_.count(name) > 0; }

    // Pictures shown side by side share one page: one texture for all of them, so a run of them
    // draws in one call. The members are decoded and packed together (ahead, when wanted).
    void definePage(const std::string& page, const std::vector<std::string>& members);
    // The largest side of a page: phones guarantee textures of 2048 at least.
    static constexpr int kPageWidth = 2048;

private:
    void startWorkers();
    // Queues the wanted pictures not cached, decoded or being decoded yet.
    void queueWanted();
    void workerLoop();
    // Takes the first queued job and runs it with the lock let go (a worker, or the engine
    // thread where there are no threads).
    void runJob(std::unique_lock<std::mutex>& lock);
    // A picture decoded ahead, with its visible parts when the worker found them.
    struct Decoded {
        Image image;
        std::optional<PictureParts> parts;
    };
    // A finished or running decode of name, taken out of the background queue (engine thread).
    bool takeFromWorkers(const std::string& name, Decoded& out);

    std::map<std::string, std::shared_ptr<Texture>> textures_;
    // What a file looked like when its picture was read.
    struct FileStamp {
        int64_t modifiedNs = -1, size = -1;
        uint64_t inode = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp stampOf(const std::string& name);
    std::map<std::string, FileStamp> stamps_;
    // Pictures forgotten by clear() that sprites still showed.
    struct Emptied {
        std::weak_ptr<Texture> texture;
        FileStamp stamp;
    };
    std::map<std::string, Emptied> emptied_;
    // The picture of an unchanged file a sprite still shows, back in the cache; null otherwise.
    std::shared_ptr<Texture> reclaim(const std::string& name);
    std::vector<FileStamp> pageStamps(const std::string& page) const;
    std::map<std::string, std::vector<FileStamp>> pageStamps_;
    // Caches a picture just read from its file.
    void remember(const std::string& name, const std::shared_ptr<Texture>& tex);
    // Names whose placeholder was logged: once a name a run (per asset directory).
    std::map<std::string, bool> reported_;
    std::set<std::string> wanted_;

    // Work queued for another asset directory is of no use: dropped when the directory changes.
    void checkAssetDir();
    std::string workDir_;
    uint64_t generation_ = 0;

    struct Job {
        std::string name, path;
        uint64_t generation = 0;
        std::vector<std::pair<std::string, std::string>> members;  // a page's (name, path)
        std::vector<FileStamp> stamps;
    };
    // Where there are no threads: a job handed to the browser's decoder worker (the lock held).
    void decodeElsewhere(Job job);
    struct Spot {
        Rect inPage;  // in the page's pixels, top row first
        Rect trim;    // see Texture::pageTrim
        int width = 0, height = 0;
        std::vector<PixelRect> parts;   // the member's, in its own pixels
        std::vector<PixelRect> opaque;  // the same, away from its edges too (the page's neighbours)
    };
    struct PackedPage {
        Image image;
        std::map<std::string, Spot> spots;
    };
    static PackedPage pack(std::vector<std::pair<std::string, Image>> members);
    // The page packed again into the layout it was made with, from the members that read; an
    // unreadable one (logged) fills its place with the placeholder's checks.
    static Image repack(const std::vector<std::pair<std::string, std::string>>& members,
                        const std::map<std::string, Spot>& spots, int width, int height);
    Job pageJob(const std::string& page) const;
    // The member's texture, from its live page, a page packed ahead, or packed now.
    std::shared_ptr<Texture> pageMember(const std::string& name);
    std::shared_ptr<Texture> adoptPage(const std::string& page, PackedPage packed);
    std::shared_ptr<Texture> memberOf(const std::shared_ptr<Texture>& page, const std::string& name) const;

    std::map<std::string, std::string> pageOf_;
    std::map<std::string, std::vector<std::string>> pages_;
    std::map<std::string, std::weak_ptr<Texture>> livePages_;
    std::map<std::string, Spot> memberSpots_;
    std::map<std::string, PackedPage> packed_;  // pages packed by the workers, not adopted yet
    // What the files of a decode ahead looked like when it was queued (a page: its members').
    std::map<std::string, std::vector<FileStamp>> aheadStamps_;
    // The files of a decode ahead are unchanged since it was queued (under mutex_).
    bool aheadCurrent(const std::string& name) const;
    mutable std::mutex mutex_;
    std::condition_variable work_, done_;
    std::deque<Job> queue_;
    std::set<std::string> running_;
    std::map<std::string, Decoded> decoded_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

}  // namespace eng
