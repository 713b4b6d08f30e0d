#include "engine/jni/jni_support.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/base/log.h"
#include "engine/base/task_queue.h"

namespace eng::jni {

namespace {

std::mutex g_mutex;
// Shared, so a call in progress keeps its backend even if another is set meanwhile.
std::shared_ptr<Backend> g_backend;

std::shared_ptr<Backend> current() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_backend;
}
// Learnt from the first engine-thread task run after a backend is set; unknown until then.
std::atomic<std::thread::id> g_engineThread{};

bool onEngineThread() {
    std::thread::id engine = g_engineThread.load();
    return engine == std::thread::id() || engine == std::this_thread::get_id();
}

template <class Call>
bool dispatch(const std::string& classPath, const std::string& method, Call call) {
    if (!onEngineThread()) {
        // The activity's methods are called from the engine thread only.
        TaskQueue::engine().post([call] {
            if (auto b = current()) call(*b);
        });
        return true;
    }
    auto b = current();
    if (!b) {
        log("JNI: no backend, %s.%s skipped", classPath.c_str(), method.c_str());
        return false;
    }
    return call(*b);
}

}  // namespace

void setBackend(std::unique_ptr<Backend> next) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_backend = std::move(next);
    }
    TaskQueue::engine().post([] { g_engineThread.store(std::this_thread::get_id()); });
}

Backend* backend() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_backend.get();
}

bool callStaticVoid(const std::string& classPath, const std::string& method, const std::string& signature) {
    return dispatch(classPath, method,
                    [=](Backend& b) { return b.callStatic(classPath, method, signature); });
}

bool callStaticVoidString(const std::string& classPath, const std::string& method, const std::string& signature,
                          const std::string& argument) {
    return dispatch(classPath, method,
                    [=](Backend& b) { return b.callStaticString(classPath, method, signature, argument); });
}

}  // namespace eng::jni
