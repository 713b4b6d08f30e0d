#include "engine/render/picture_writer.h"

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/task_queue.h"
#include "engine/base/threads.h"
#include "engine/render/picture_work.h"
// Stage::uploadAhead: a kept picture goes to the GPU a band a frame.
#include "engine/scene/stage.h"

namespace eng {

namespace {
// The job's pixels move into the request (the caller moves them back if it still needs them).
PictureWork encodeWork(Image& image, PictureWriter::Keep keep) {
    PictureWork work;
    work.kind = PictureWork::Kind::Encode;
    work.image = std::move(image);
    work.wantAsRead = keep == PictureWriter::Keep::ForReading;
    return work;
}
}  // namespace

PictureWriter& PictureWriter::shared() {
    static PictureWriter writer;
    return writer;
}

PictureWriter::~PictureWriter() {
    {
        std::lock_guard lock(mutex_);
        // What was asked for is still written (a photo must not be lost at exit); only the
        // results are no longer posted, as no frame will run them.
        stopping_ = true;
    }
    work_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void PictureWriter::save(Image image, std::string fullPath, std::function<void(bool)> done, Keep keep) {
    {
        std::unique_lock lock(mutex_);
        kept_.erase(fullPath);
        ++pending_[fullPath];
        queue_.push_back({std::move(image), std::move(fullPath), std::move(done), keep, nextSerial_++});
#if ENG_THREADS
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
#else
        // No threads: the page's worker encodes it, and it is written when the bytes come back;
        // without the worker it is written now, on the engine thread. Either way its result
        // comes in a later frame.
        if (pictureWorkerReady(PictureWork::Kind::Encode)) {
            handToWorker(lock);
        } else {
            writeNext(lock);
        }
        return;
#endif
    }
    work_.notify_one();
}

void PictureWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;
        writeNext(lock);
    }
}

void PictureWriter::writeNext(std::unique_lock<std::mutex>& lock) {
    Job job = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    if (job.image.empty()) {
        log("picture writer: %s not written: no picture was made", job.path.c_str());
        complete(lock, job, false, {});
        return;
    }
    finishWrite(lock, job, runPictureWork(encodeWork(job.image, job.keep)));
}

void PictureWriter::finishWrite(std::unique_lock<std::mutex>& lock, Job& job, PictureWorkResult encoded) {
    bool written = false;
    // An exception must not leave the writer: on its thread it would end the process.
    if (!encoded.failure.empty()) {
        log("picture writer: %s not written: %s", job.path.c_str(), encoded.failure.c_str());
    } else if (encoded.ok) {
        try {
            written = Files::writeFileAtomic(job.path, encoded.png.data(), encoded.png.size());
        } catch (const std::exception& e) {
            log("picture writer: %s not written: %s", job.path.c_str(), e.what());
        }
    }
    complete(lock, job, written, written ? std::move(encoded.image) : Image{});
}

void PictureWriter::complete(std::unique_lock<std::mutex>& lock, Job& job, bool written, Image asRead) {
    // An older picture left at the path would pass for the new one.
    if (!written && Files::exists(job.path) && !Files::remove(job.path))
        log("picture writer: the old %s could not be removed either", job.path.c_str());

    lock.lock();
    // Kept only while no later save of the path waits: that one's pixels will be the file's.
    const bool last = --pending_[job.path] == 0;
    if (last) pending_.erase(job.path);
    if (written)
        failed_.erase(job.path);
    else
        failed_.insert(job.path);
    if (written && job.keep == Keep::ForReading && last) {
        kept_[job.path] = {std::move(asRead), nullptr};
        if (!stopping_) TaskQueue::engine().post([this, path = job.path] { makeTexture(path); });
    }
    if (job.done && !stopping_) {
        auto done = std::move(job.done);
        TaskQueue::engine().post([done = std::move(done), written] { done(written); });
    }
    finished_.notify_all();
}

#if !ENG_THREADS
void PictureWriter::handToWorker(std::unique_lock<std::mutex>& lock) {
    // A picture not made has nothing to encode: it fails in its turn.
    while (atWorker_ == 0 && !queue_.empty() && queue_.front().image.empty()) writeNext(lock);
    if (atWorker_ != 0 || queue_.empty()) return;
    if (!pictureWorkerReady(PictureWork::Kind::Encode)) {
        while (!queue_.empty()) writeNext(lock);
        return;
    }
    // One save at the worker at a time; the job keeps its pixels, written in place after all if
    // the worker stops.
    Job& job = queue_.front();
    atWorker_ = job.serial;
    PictureWork work = encodeWork(job.image, job.keep);
    postPictureWork(work, [this, serial = job.serial](PictureWorkResult r) { encoded(serial, std::move(r)); });
    job.image = std::move(work.image);
}

void PictureWriter::encoded(uint64_t serial, PictureWorkResult result) {
    writeEncoded(serial, std::move(result));
    std::unique_lock lock(mutex_);
    handToWorker(lock);
}

void PictureWriter::writeEncoded(uint64_t serial, PictureWorkResult result) {
    std::unique_lock lock(mutex_);
    if (atWorker_ == serial) atWorker_ = 0;
    // The worker answers in order; a job already written in place (a wait came first) is gone.
    while (!queue_.empty() && queue_.front().serial < serial) writeNext(lock);
    if (queue_.empty() || queue_.front().serial != serial) return;
    if (!result.ok) {
        writeNext(lock);
    } else {
        Job job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        finishWrite(lock, job, std::move(result));
    }
}
#endif

void PictureWriter::settle(std::unique_lock<std::mutex>& lock) {
#if ENG_THREADS
    (void)lock;
#else
    // Nothing to wait for on one thread: what the worker still has is written here and now (its
    // answer, when it comes, is dropped), as a thread's write would be waited for.
    while (!queue_.empty()) writeNext(lock);
#endif
}

void PictureWriter::makeTexture(const std::string& path) {
    std::shared_ptr<Texture> tex;
    {
        std::lock_guard lock(mutex_);
        auto it = kept_.find(path);
        if (it == kept_.end() || it->second.texture) return;
        tex = it->second.texture = std::make_shared<Texture>(std::move(it->second.image), path);
    }
    Stage::shared().uploadAhead(tex);
}

std::shared_ptr<Texture> PictureWriter::takeWritten(const std::string& fullPath) {
    std::unique_lock lock(mutex_);
    settle(lock);
    finished_.wait(lock, [&] { return pending_.count(fullPath) == 0; });
    auto it = kept_.find(fullPath);
    if (it == kept_.end()) return nullptr;
    Kept kept = std::move(it->second);
    kept_.erase(it);
    if (kept.texture) return kept.texture;
    return std::make_shared<Texture>(std::move(kept.image), fullPath);
}

bool PictureWriter::lastSaveFailed(const std::string& fullPath) {
    std::unique_lock lock(mutex_);
    settle(lock);
    finished_.wait(lock, [&] { return pending_.count(fullPath) == 0; });
    return failed_.count(fullPath) > 0;
}

void PictureWriter::forgetWritten() {
    std::lock_guard lock(mutex_);
    kept_.clear();
}

void PictureWriter::waitIdle() {
    std::unique_lock lock(mutex_);
    settle(lock);
    finished_.wait(lock, [this] { return queue_.empty() && pending_.empty(); });
}

bool PictureWriter::idle() const {
    std::lock_guard lock(mutex_);
    return queue_.empty() && pending_.empty();
}

}  // namespace eng
