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

void TaskQueue::runPending() {
    {
        std::lock_guard lock(mutex_);
        running_.swap(tasks_);
    }
    for (auto& fn : running_) fn();
    running_.clear();
}

void TaskQueue::clear() {
    std::lock_guard lock(mutex_);
    tasks_.clear();
}

}  // namespace eng
