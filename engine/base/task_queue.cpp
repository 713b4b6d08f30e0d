/*
 * Collects jobs under a lock and runs them in batches outside it, swapping two lists so that
 * posting and running never touch the same one.
 */
#include "engine/base/task_queue.h"

namespace eng {

TaskQueue& TaskQueue::engine() {
    // Never destroyed: threads still finishing at exit may post.
    static TaskQueue* q = new TaskQueue;
    return *q;
}

void TaskQueue::post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(fn));
}

size_t TaskQueue::runPending() {
    {
        std::lock_guard lock(mutex_);
        // Running from the swapped list with the mutex released lets a job call post without
        // deadlock.
        running_.swap(tasks_);
    }
    const size_t ran = running_.size();
    for (auto& fn : running_) fn();
    running_.clear();
    return ran;
}

void TaskQueue::clear() {
    std::lock_guard lock(mutex_);
    tasks_.clear();
}

}  // namespace eng
