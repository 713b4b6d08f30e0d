#include "engine/render/decode_queue.h"

#include <exception>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/threads.h"
#if !ENG_THREADS
#include <memory>

#include "engine/render/async_decode.h"
#endif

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
}

void DecodeQueue::renew(const std::function<bool(const std::string&)>& current) {
    std::lock_guard lock(mutex_);
    std::erase_if(decoded_, [&](const auto& kv) { return !current(kv.first); });
    std::erase_if(packed_, [&](const auto& kv) { return !current(kv.first); });
    ++generation_;
    for (Job& job : queue_) job.generation = generation_;
}

void DecodeQueue::reset() {
    std::lock_guard lock(mutex_);
    ++generation_;
    queue_.clear();
    decoded_.clear();
    packed_.clear();
}

void DecodeQueue::settle(std::unique_lock<std::mutex>& lock, const std::string& name) {
    std::erase_if(queue_, [&](const Job& j) { return j.name == name; });
    // Without threads there is nothing to wait for: a job still in the browser's worker is done
    // again by the caller, and the worker's result is dropped when it comes.
    if (!workers_.empty()) done_.wait(lock, [&] { return !running_.count(name); });
}

bool DecodeQueue::takePicture(const std::string& name, Decoded& out) {
    std::unique_lock lock(mutex_);
    settle(lock, name);
    auto it = decoded_.find(name);
    if (it == decoded_.end()) return false;
    out = std::move(it->second);
    decoded_.erase(it);
    return true;
}

bool DecodeQueue::takePage(const std::string& name, PackedPage& out) {
    std::unique_lock lock(mutex_);
    settle(lock, name);
    auto it = packed_.find(name);
    if (it == packed_.end()) return false;
    out = std::move(it->second);
    packed_.erase(it);
    return true;
}

void DecodeQueue::step() {
#if !ENG_THREADS
    // No workers: one decode a frame, on this thread.
    std::unique_lock lock(mutex_);
    if (!queue_.empty()) runJob(lock);
#endif
}

bool DecodeQueue::nextPage(std::string& name, PackedPage& out) {
    std::lock_guard lock(mutex_);
    if (packed_.empty()) return false;
    auto node = packed_.extract(packed_.begin());
    name = std::move(node.key());
    out = std::move(node.mapped());
    return true;
}

bool DecodeQueue::nextPicture(std::string& name, Decoded& out) {
    std::lock_guard lock(mutex_);
    if (decoded_.empty()) return false;
    auto node = decoded_.extract(decoded_.begin());
    name = std::move(node.key());
    out = std::move(node.mapped());
    return true;
}

size_t DecodeQueue::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + running_.size() + decoded_.size() + packed_.size();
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

void DecodeQueue::runJob(std::unique_lock<std::mutex>& lock) {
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
            packed = packPageFiles(job.members);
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
void DecodeQueue::decodeElsewhere(Job job) {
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
        PackedPage packed = packPage(std::move(members));
        finish([&] {
            // A page shown meanwhile was packed on this thread: this copy is not wanted.
            if (!pageStillWanted || pageStillWanted(shared->name)) packed_[shared->name] = std::move(packed);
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

}  // namespace eng
