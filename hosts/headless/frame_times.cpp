#include "hosts/headless/frame_times.h"

#include <time.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/render/picture_writer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/stage.h"

namespace frametimes {
namespace {

struct Frame {
    double cpuMs, wallMs, endEpochMs;
    int drawCalls;
    size_t textureBytes;
    std::string scene;
};

std::string path_;
std::vector<Frame> frames_;
bool active_ = false;
// Frames are paced at the display's rate while recording, so work handed to other threads (the
// picture decoders) gets the time it would get in play.
std::chrono::steady_clock::time_point nextFrame_;
bool paced_ = false;

double clockMs(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// This thread's CPU time. A page has one thread and no CPU clock: there its wall time serves.
double threadCpuMs() {
#if defined(__EMSCRIPTEN__)
    return clockMs(CLOCK_MONOTONIC);
#else
    return clockMs(CLOCK_THREAD_CPUTIME_ID);
#endif
}

std::string runningClass() {
    eng::Scene* s = eng::Stage::shared().runningScene();
    if (!s || s->children().empty()) return "-";
    return s->children().front()->className();
}

}  // namespace

void start(const std::string& path) {
    path_ = path;
    active_ = !path.empty();
    frames_.clear();
    if (active_) frames_.reserve(1 << 16);
}

bool active() { return active_; }

void step(float dt) {
    auto& stage = eng::Stage::shared();
    // A script must not race the picture writer: a save asked for is written before the next
    // frame, which runs its result. In play nothing waits; the result comes a frame or so later.
    // The wait is left out of the frame's times (it costs the engine thread no CPU).
    eng::PictureWriter::shared().waitIdle();
    if (!active_) {
        stage.step(dt);
        return;
    }
    const double c0 = threadCpuMs(), w0 = clockMs(CLOCK_MONOTONIC);
    stage.step(dt);
    const double c1 = threadCpuMs(), w1 = clockMs(CLOCK_MONOTONIC);
    const eng::Renderer* r = stage.renderer();
    frames_.push_back({c1 - c0, w1 - w0, clockMs(CLOCK_REALTIME), r ? r->drawCalls() : 0,
                       eng::TextureCache::shared().bytes() + eng::TextureCache::shared().decodedBytes(), runningClass()});
#if defined(__EMSCRIPTEN__)
    // A page cannot sleep: its scripted frames run back to back.
    return;
#endif
    const auto now = std::chrono::steady_clock::now();
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(dt));
    if (!paced_ || now > nextFrame_ + period) nextFrame_ = now;
    paced_ = true;
    nextFrame_ += period;
    std::this_thread::sleep_until(nextFrame_);
}

bool finish() {
    if (!active_) return true;
    std::FILE* f = std::fopen(path_.c_str(), "w");
    if (!f) {
        eng::log("frame times: cannot write %s", path_.c_str());
        return false;
    }
    std::fprintf(f, "# frame cpu_ms wall_ms end_epoch_ms draw_calls texture_bytes scene\n");
    for (size_t i = 0; i < frames_.size(); ++i) {
        const Frame& fr = frames_[i];
        std::fprintf(f, "%zu %.4f %.4f %.3f %d %zu %s\n", i + 1, fr.cpuMs, fr.wallMs, fr.endEpochMs, fr.drawCalls, fr.textureBytes,
                     fr.scene.c_str());
    }
    const bool ok = std::fclose(f) == 0;
    if (!ok) eng::log("frame times: cannot write %s", path_.c_str());
    return ok;
}

}  // namespace frametimes
