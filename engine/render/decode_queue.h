#pragma once
// Pictures decoded ahead, off the engine thread: jobs (a picture's file, or a shared page's member
// files) wait in a queue for two worker threads; each result is kept by name until the engine
// thread takes it. Where there are no threads (the web page) the engine thread runs a job a frame;
// once the browser's worker is ready (picture_work.h) it hands it the queued jobs instead, up to
// about a megabyte of files a frame, and their results come back between frames. Results of a
// job begun before the queue was renewed or reset are dropped: they may be of old files.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/page_packer.h"
#include "engine/render/picture_parts.h"

namespace eng {

class DecodeQueue {
public:
    struct Job {
        std::string name, path;
        std::vector<std::pair<std::string, std::string>> members;  // a page's (name, path)
        uint64_t generation = 0;                                   // set when queued
        ImageCut cut;                                              // what of a picture to keep
    };
    // A picture decoded ahead, with its visible parts when the worker found them.
    struct Decoded {
        Image image;
        std::optional<PictureParts> parts;
        ImageCut cut;  // what it kept of its file
    };

    ~DecodeQueue();
    // Queues the jobs whose name is not queued, running or finished yet; returns the names queued.
    std::vector<std::string> add(std::vector<Job> jobs);
    // Drops the queued jobs and finished results not kept (page: a page's job or result).
    void keepOnly(const std::function<bool(const std::string& name, bool page)>& keep);
    // Drops the finished results that are not current, and what the running jobs will give;
    // queued jobs stay.
    void renew(const std::function<bool(const std::string& name)>& current);
    // Drops everything queued or finished, and what the running jobs will give.
    void reset();
    // The result for name, taken out: a queued job is dropped (the caller decodes it itself), a
    // running one waited for. False when there is none.
    bool takePicture(const std::string& name, Decoded& out);
    bool takePage(const std::string& name, PackedPage& out);
    // Engine thread, once a frame: where there are no threads, runs the first queued job.
    void step();
    // Whether a finished result waits (read without the lock: one just finished may wait a frame).
    bool hasFinished() const { return finished_.load(std::memory_order_relaxed) > 0; }
    // Engine thread: up to maxCount finished results taken out, pages first, in one look under
    // the lock; a picture that is not wanted (wanted(name) false) is dropped and not counted.
    void takeFinished(size_t maxCount, const std::function<bool(const std::string& name)>& wanted,
                      std::vector<std::pair<std::string, PackedPage>>& pages,
                      std::vector<std::pair<std::string, Decoded>>& pictures);
    // Queued, running and finished, not taken.
    size_t pending() const;
    // Running: where there are no threads, the jobs the browser's worker still has.
    size_t running() const;
    // Pixels of the finished results.
    size_t bytes() const;
    // Waits until nothing is queued or running (tests and benchmarks).
    void waitAll();
    // Where there are no threads: whether a page packed from the browser worker's pictures is
    // still of use when it is done (engine thread); none: always.
    std::function<bool(const std::string& page)> pageStillWanted;

private:
    void startWorkers();
    void workerLoop();
    // Takes the first queued job and runs it with the lock let go (a worker, or the engine
    // thread where there are no threads); returns the bytes of the files it read.
    size_t runJob(std::unique_lock<std::mutex>& lock);
    // A finished result of name taken out of from, once settled.
    template <class T>
    bool take(std::map<std::string, T>& from, const std::string& name, T& out);
    // Drops a queued job of name and waits for a running one.
    void settle(std::unique_lock<std::mutex>& lock, const std::string& name);

    mutable std::mutex mutex_;
    std::condition_variable work_, done_;
    std::deque<Job> queue_;
    std::set<std::string> running_;
    std::map<std::string, Decoded> decoded_;
    std::map<std::string, PackedPage> packed_;
    std::vector<std::thread> workers_;
    uint64_t generation_ = 0;
    bool stopping_ = false;
    // decoded_ and packed_ hold this many, set under the lock after each change.
    std::atomic<size_t> finished_{0};
    void countFinished() { finished_.store(decoded_.size() + packed_.size(), std::memory_order_relaxed); }
};

}  // namespace eng
