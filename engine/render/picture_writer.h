#pragma once
// Saving a picture of the whole screen (the couple picture, the photo, the picture to share)
// means encoding a PNG of a few megabytes: far more than a frame. The writer encodes and writes on
// its own thread (where there are no threads, at once on the engine thread), in the order the saves
// were asked for, and tells the engine thread how each went in a later frame.
// A file it wrote can be read back from the pixels it was written from, exactly as decoding the
// file would give them; a read of a file still being written waits for the write.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/render/image.h"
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
    // left there. done(written) runs on the engine thread at the start of a later frame. With Keep::ForReading the pixels stay here for
    // one takeWritten of that path; any save to a path drops what was kept for it.
    void save(Image image, std::string fullPath, std::function<void(bool)> done = {}, Keep keep = Keep::Nothing);
    // Once no write of fullPath is queued or running: the picture kept from its last write, with
    // the pixels decoding the file gives (sent to the GPU ahead, in the frames after the write).
    // Null when nothing is kept (not written here, failed, taken).
    std::shared_ptr<Texture> takeWritten(const std::string& fullPath);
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
    };
    void run();
    // Writes the first queued job with the lock let go, then posts its results.
    void writeNext(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable work_, finished_;
    std::deque<Job> queue_;
    std::map<std::string, int> pending_;  // path -> saves queued or running
    struct Kept {
        Image image;
        std::shared_ptr<Texture> texture;  // made from image on the engine thread
    };
    std::map<std::string, Kept> kept_;
    // Engine thread: the kept pixels of path become a texture, uploaded ahead of its showing.
    void makeTexture(const std::string& path);
    std::thread thread_;
    bool stopping_ = false;
};

}  // namespace eng
