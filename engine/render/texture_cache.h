#pragma once
// Pictures by file name, through a cache (one texture per name). A picture that cannot be read
// gives a visible placeholder of a fixed small size and one log line naming it. Pictures wanted
// soon are decoded ahead (decode_queue.h); pictures shown side by side can share a page
// (page_packer.h). Of a picture given a cut (a band strip) only that part is kept.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/render/decode_queue.h"
#include "engine/render/page_packer.h"
#include "engine/render/texture.h"

namespace eng {

class TextureCache {
public:
    static TextureCache& shared();
    TextureCache();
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
    static constexpr int kPlaceholderSide = eng::kPlaceholderSide;

    // Pictures wanted soon (the next scene's): decoded on worker threads, off the engine thread.
    // get() then takes a finished one at no cost, or waits for one being decoded. Each call
    // replaces the wanted set; decodes of pictures no longer wanted are dropped. Queued in the
    // order given: what is needed first goes first.
    void prefetch(const std::vector<std::string>& names);
    // Adds to the wanted set (a scene that knows what it will show next within itself).
    void want(const std::vector<std::string>& names);
    // Engine thread, once a frame: up to maxCount finished decodes become cached textures, kept
    // while wanted; returned so the renderer can upload them a few at a time.
    std::vector<std::shared_ptr<Texture>> adoptDecoded(size_t maxCount);
    // Decodes queued or running, and finished ones not adopted yet.
    size_t pendingDecodes() const;
    // Decodes running: where there are no threads, those the browser's worker still has.
    size_t runningDecodes() const { return queue_.running(); }
    // Pixels decoded ahead and not adopted yet.
    size_t decodedBytes() const;
    // Waits until no decode is queued or running (tests and benchmarks).
    void waitForDecodes();
    bool isWanted(const std::string& name) const { return wanted_.count(name) > 0; }
    // How often get() read this picture's file itself, on the calling thread, for want of a
    // decode ahead (a frame waits for it).
    int readsOnCaller(const std::string& name) const {
        auto it = readHere_.find(name);
        return it == readHere_.end() ? 0 : it->second;
    }

    // Keep only this much of a picture from now on (a band strip: what its window's bands can
    // show). A cached one that keeps less is let go (what holds it keeps it) and, when wanted,
    // decoded again; one that keeps more stays.
    void setCut(const std::string& name, ImageCut cut);

    // Pictures shown side by side share one page: one texture for all of them, so a run of them
    // draws in one call. The members are decoded and packed together (ahead, when wanted).
    void definePage(const std::string& page, const std::vector<std::string>& members);
    // The largest side of a page (page_packer.h).
    static constexpr int kPageWidth = kPageSide;

private:
    // Queues those of these wanted pictures not cached, decoded or being decoded yet, in order.
    void queueWanted(const std::vector<std::string>& names);
    std::map<std::string, int> readHere_;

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
    // Caches a picture just read from its file, its cut (what it kept of it) noted.
    void remember(const std::string& name, const std::shared_ptr<Texture>& tex, ImageCut made = {});
    // The texture of a decoded picture; one cut is read again from its file and cut alike.
    std::shared_ptr<Texture> pictureTexture(const std::string& name, Image image, std::optional<PictureParts> parts,
                                            ImageCut made);
    ImageCut cutOf(const std::string& name) const {
        auto it = cuts_.find(name);
        return it == cuts_.end() ? ImageCut{} : it->second;
    }
    std::map<std::string, ImageCut> cuts_, made_;
    bool cutCovers(const std::string& name) const {
        auto it = made_.find(name);
        return (it == made_.end() ? ImageCut{} : it->second).covers(cutOf(name));
    }
    // Names whose placeholder was logged: once a name a run (per asset directory).
    std::map<std::string, bool> reported_;
    std::set<std::string> wanted_;

    // Work queued for another asset directory is of no use: dropped when the directory changes.
    void checkAssetDir();
    std::string workDir_;

    // A page's job: its members' (name, path), of those whose files exist.
    DecodeQueue::Job pageJob(const std::string& page) const;
    // The member's texture, from its live page, a page packed ahead, or packed now.
    std::shared_ptr<Texture> pageMember(const std::string& name);
    std::shared_ptr<Texture> adoptPage(const std::string& page, PackedPage packed);
    std::shared_ptr<Texture> memberOf(const std::shared_ptr<Texture>& page, const std::string& name) const;

    std::map<std::string, std::string> pageOf_;
    std::map<std::string, std::vector<std::string>> pages_;
    std::map<std::string, std::weak_ptr<Texture>> livePages_;
    std::map<std::string, PageSpot> memberSpots_;
    // What the files of a decode ahead looked like when it was queued (a page: its members').
    std::map<std::string, std::vector<FileStamp>> aheadStamps_;
    // The files of a decode ahead are unchanged since it was queued.
    bool aheadCurrent(const std::string& name) const;
    // Declared last: its threads stop before the rest goes.
    DecodeQueue queue_;
};

}  // namespace eng
