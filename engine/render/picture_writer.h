#pragma once
// Saving a picture of the whole screen (the couple picture, the photo, the picture to share)
// means encoding a PNG of a few megabytes: far more than a frame. The writer encodes and writes on
// its own thread (where there are no threads, the page's worker encodes, or the engine thread does
// at once), in the order the saves were asked for, and tells the engine thread how each went in a
// later frame.
// A file it wrote can be read back from the pixels it was written from, exactly as decoding the
// file would give them; a read of a file still being written waits for the write.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "engine/render/image.h"
#include "engine/render/picture_work.h"
#include "engine/render/texture.h"

namespace eng {

class PictureWriter {
public:
    static PictureWriter& shared();
    PictureWriter() = default;
    ~PictureWriter();
    PictureWriter(const PictureWriter&) = delete;
    PictureWriter& operator=(const PictureWriter&) = delete;

    enum class Keep { Nothing, ForReading };
    // Writes image (premultiplied) to fullPath as a PNG, atomically; when that fails, no file is
    // left there. An empty image (no picture could be made) is such a failure, in its turn. done(written) runs on the engine thread at the start of a later frame. With Keep::ForReading the pixels stay here for
    // one takeWritten of that path; any save to a path drops what was kept for it.
    void save(Image image, std::string fullPath, std::function<void(bool)> done = {}, Keep keep = Keep::Nothing);
    // Once no write of fullPath is queued or running: the picture kept from its last write, with
    // the pixels decoding the file gives (sent to the GPU ahead, in the frames after the write).
    // Null when nothing is kept (not written here, failed, taken).
    std::shared_ptr<Texture> takeWritten(const std::string& fullPath);
    // Once no write of fullPath is queued or running: whether the last save of it failed. A file
    // still there is then an older picture (one the write could not replace or remove, as in a
    // read-only directory), never to be shown as the new one.
    bool lastSaveFailed(const std::string& fullPath);
    // Lets go of every kept picture (the texture cache is being emptied).
    void forgetWritten();
    // Blocks until every save asked for so far is written and its result posted.
    void waitIdle();
    bool idle() const;

private:
    struct Job {
        Image image;
        std::string path;
        std::function<void(bool)> done;
        Keep keep = Keep::Nothing;
        uint64_t serial = 0;  // the order saves were asked in
    };
    void run();
    // Encodes and writes the first queued job with the lock let go, then posts its results.
    void writeNext(std::unique_lock<std::mutex>& lock);
    // The one end of every save, encoded here or by the page's worker: with the lock let go, the
    // PNG written; then as complete.
    void finishWrite(std::unique_lock<std::mutex>& lock, Job& job, PictureWorkResult encoded);
    // With the lock let go: a failed job's old file removed; then, locked, its results posted.
    void complete(std::unique_lock<std::mutex>& lock, Job& job, bool written, Image asRead);
    // Before a wait: without threads, whatever is queued is written now.
    void settle(std::unique_lock<std::mutex>& lock);
    // Without threads: the worker's answer for the save numbered serial.
    void encoded(uint64_t serial, PictureWorkResult result);
    void writeEncoded(uint64_t serial, PictureWorkResult result);
    // The first queued save to the worker when it has none (written here when it has gone).
    void handToWorker(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable work_, finished_;
    std::deque<Job> queue_;
    std::map<std::string, int> pending_;  // path -> saves queued or running
    struct Kept {
        Image image;
        std::shared_ptr<Texture> texture;  // made from image on the engine thread
    };
    std::map<std::string, Kept> kept_;
    std::set<std::string> failed_;  // paths whose last save failed
    // Engine thread: the kept pixels of path become a texture, uploaded ahead of its showing.
    void makeTexture(const std::string& path);
    std::thread thread_;
    bool stopping_ = false;
    uint64_t nextSerial_ = 1;
    // Without threads: the save the worker has, 0 for none. It gets one at a time: a page that
    // saves faster than it encodes (script mode, which then writes in place) would otherwise
    // queue a copy of every screen in the worker.
    uint64_t atWorker_ = 0;
};

}  // namespace eng
