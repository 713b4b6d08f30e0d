#pragma once
// Work handed to the engine thread from any thread: a decoder or the picture writer finishing,
// the platform's callbacks, a JNI call made off the engine thread. Tasks run in the order they
// were posted, at the start of the stage's next frame; one posted while the queue runs waits for
// the frame after, so a task that posts itself again cannot hold a frame up.
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class TaskQueue {
public:
    // The engine thread's queue, the one the stage runs.
    static TaskQueue& engine();

    // Thread-safe.
    void post(std::function<void()> fn);
    // On the engine thread: runs what was posted before the call; how many ran.
    size_t runPending();
    // Drops what has not run.
    void clear();

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> tasks_, running_;
};

}  // namespace eng
