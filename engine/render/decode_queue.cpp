#include "engine/render/decode_queue.h"

#include <exception>
#include <memory>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/threads.h"
#include "engine/render/picture_work.h"

namespace eng {

#if ENG_THREADS
namespace {
// Two decoders: a scene's pictures are ready in about half the time, and a phone keeps cores for
// the game and the GL driver.
constexpr int kWorkers = 2;
}  // namespace
#endif

DecodeQueue::~DecodeQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    work_.notify_all();
    for (auto& t : workers_) t.join();
}

void DecodeQueue::startWorkers() {
#if ENG_THREADS
    if (!workers_.empty()) return;
    for (int i = 0; i < kWorkers; ++i) workers_.emplace_back([this] { workerLoop(); });
#endif
}

void DecodeQueue::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        runJob(lock);
    }
}

std::vector<std::string> DecodeQueue::add(std::vector<Job> jobs) {
    std::vector<std::string> queued;
    {
        std::lock_guard lock(mutex_);
        for (auto& job : jobs) {
            if (decoded_.count(job.name) || packed_.count(job.name) || running_.count(job.name)) continue;
            job.generation = generation_;
            bool waiting = false;
            for (const Job& q : queue_) waiting = waiting || q.name == job.name;
            if (waiting) continue;
            queued.push_back(job.name);
            queue_.push_back(std::move(job));
        }
        if (!queue_.empty()) startWorkers();
    }
    work_.notify_all();
    return queued;
}

void DecodeQueue::keepOnly(const std::function<bool(const std::string&, bool)>& keep) {
    std::lock_guard lock(mutex_);
    std::erase_if(queue_, [&](const Job& j) { return !keep(j.name, !j.members.empty()); });
    std::erase_if(decoded_, [&](const auto& kv) { return !keep(kv.first, false); });
    std::erase_if(packed_, [&](const auto& kv) { return !keep(kv.first, true); });
    countFinished();
}

void DecodeQueue::renew(const std::function<bool(const std::string&)>& current) {
    std::lock_guard lock(mutex_);
    std::erase_if(decoded_, [&](const auto& kv) { return !current(kv.first); });
    std::erase_if(packed_, [&](const auto& kv) { return !current(kv.first); });
    countFinished();
    ++generation_;
    for (Job& job : queue_) job.generation = generation_;
}

void DecodeQueue::reset() {
    std::lock_guard lock(mutex_);
    ++generation_;
    queue_.clear();
    decoded_.clear();
    packed_.clear();
    countFinished();
}

void DecodeQueue::settle(std::unique_lock<std::mutex>& lock, const std::string& name) {
    std::erase_if(queue_, [&](const Job& j) { return j.name == name; });
    // Without threads there is nothing to wait for: a job still in the browser's worker is done
    // again by the caller, and the worker's result is dropped when it comes.
    if (!workers_.empty()) done_.wait(lock, [&] { return !running_.count(name); });
}

template <class T>
bool DecodeQueue::take(std::map<std::string, T>& from, const std::string& name, T& out) {
    std::unique_lock lock(mutex_);
    settle(lock, name);
    auto it = from.find(name);
    if (it == from.end()) return false;
    out = std::move(it->second);
    from.erase(it);
    countFinished();
    return true;
}

bool DecodeQueue::takePicture(const std::string& name, Decoded& out) { return take(decoded_, name, out); }

bool DecodeQueue::takePage(const std::string& name, PackedPage& out) { return take(packed_, name, out); }

void DecodeQueue::step() {
#if !ENG_THREADS
    std::unique_lock lock(mutex_);
    if (queue_.empty()) return;
    if (!pictureWorkerReady(PictureWork::Kind::Decode)) {
        // No workers: one decode a frame, on this thread.
        runJob(lock);
        return;
    }
    // The browser's worker decodes them one after another; handing them over costs this thread a
    // read and a copy of each file, so a scene's pictures go over a few frames.
    constexpr size_t kHandedAFrame = size_t(1) << 20;
    size_t handed = 0;
    while (!queue_.empty() && handed < kHandedAFrame) handed += runJob(lock);
#endif
}

void DecodeQueue::takeFinished(size_t maxCount, const std::function<bool(const std::string&)>& wanted,
                               std::vector<std::pair<std::string, PackedPage>>& pages,
                               std::vector<std::pair<std::string, Decoded>>& pictures) {
    std::lock_guard lock(mutex_);
    while (pages.size() + pictures.size() < maxCount && !packed_.empty()) {
        auto node = packed_.extract(packed_.begin());
        pages.emplace_back(std::move(node.key()), std::move(node.mapped()));
    }
    while (pages.size() + pictures.size() < maxCount && !decoded_.empty()) {
        auto node = decoded_.extract(decoded_.begin());
        if (wanted(node.key())) pictures.emplace_back(std::move(node.key()), std::move(node.mapped()));
    }
    countFinished();
}

size_t DecodeQueue::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + running_.size() + decoded_.size() + packed_.size();
}

size_t DecodeQueue::running() const {
    std::lock_guard lock(mutex_);
    return running_.size();
}

size_t DecodeQueue::bytes() const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const auto& [name, d] : decoded_) n += d.image.rgba.size();
    for (const auto& [name, page] : packed_) n += page.image.rgba.size();
    return n;
}

void DecodeQueue::waitAll() {
    std::unique_lock lock(mutex_);
#if !ENG_THREADS
    while (!queue_.empty()) runJob(lock);
#endif
    if (!workers_.empty()) done_.wait(lock, [this] { return queue_.empty() && running_.empty(); });
}

size_t DecodeQueue::runJob(std::unique_lock<std::mutex>& lock) {
    auto job = std::make_shared<Job>(std::move(queue_.front()));
    queue_.pop_front();
    running_.insert(job->name);
    lock.unlock();
    // One picture, or a page's members (packed, in their own order, once the last is back): each
    // file's bytes decoded here, or by the browser's worker where there are no threads. Whichever
    // answer comes last finishes the job; the loop holds one count itself, so answers given in
    // place cannot finish it early.
    struct Gather {
        size_t left = 1;
        bool failed = false;  // out of memory: the job gives nothing, get() reads it itself
        std::vector<std::pair<std::string, Image>> members;
        std::vector<bool> decoded;
    };
    const bool page = !job->members.empty();
    auto gather = std::make_shared<Gather>();
    const auto files = page ? job->members : std::vector<std::pair<std::string, std::string>>{{job->name, job->path}};
    gather->members.resize(files.size());
    gather->decoded.assign(files.size(), false);
    auto finishIfDone = [this, job, gather, page] {
        if (--gather->left > 0) return;
        PackedPage packed;
        Decoded picture;
        bool ok = false;
        try {
            if (gather->failed) {
                // Nothing: get() reads it itself.
            } else if (page) {
                std::vector<std::pair<std::string, Image>> members;
                for (size_t i = 0; i < gather->members.size(); ++i)
                    if (gather->decoded[i]) members.push_back(std::move(gather->members[i]));
                packed = packPage(std::move(members));
            } else if (gather->decoded[0]) {
                picture.image = std::move(gather->members[0].second);
                picture.cut = cutImage(picture.image, job->cut);
                picture.parts = pictureParts(picture.image);
                ok = true;
            }
        } catch (const std::exception& e) {
            log("picture %s could not be decoded ahead: %s", job->name.c_str(), e.what());
            packed = PackedPage{};
            ok = false;
        }
        std::lock_guard relock(mutex_);
        running_.erase(job->name);
        if (!stopping_ && job->generation == generation_) {
#if !ENG_THREADS
            // Nothing waits for a page in the browser's worker: one shown meanwhile was packed on
            // the engine thread, and this copy is not wanted.
            if (page && pageStillWanted && !pageStillWanted(job->name)) packed.image = Image{};
#endif
            if (page && !packed.image.empty())
                packed_[job->name] = std::move(packed);
            else if (ok)
                decoded_[job->name] = std::move(picture);
            countFinished();
        }
        done_.notify_all();
    };
    size_t read = 0;
    for (size_t i = 0; i < files.size() && !gather->failed; ++i) {
        PictureWork work;
        // A file that cannot be read is left to get(), which logs it and shows the placeholder.
        try {
            std::string error;
            if (!readPictureFile(files[i].second, work.bytes, error)) continue;
            read += work.bytes.size();
        } catch (const std::exception& e) {
            log("picture %s could not be decoded ahead: %s", job->name.c_str(), e.what());
            gather->failed = true;
            break;
        }
        ++gather->left;
        auto answer = [gather, i, name = files[i].first, finishIfDone, job](PictureWorkResult r) {
            if (!r.failure.empty()) {
                log("picture %s could not be decoded ahead: %s", job->name.c_str(), r.failure.c_str());
                gather->failed = true;
            } else if (r.ok) {
                gather->members[i] = {name, std::move(r.image)};
                gather->decoded[i] = true;
            }
            finishIfDone();
        };
#if !ENG_THREADS
        if (pictureWorkerReady(PictureWork::Kind::Decode)) {
            postPictureWork(work, std::move(answer));
            continue;
        }
#endif
        answer(runPictureWork(work));
    }
    finishIfDone();
    lock.lock();
    return read;
}

}  // namespace eng
