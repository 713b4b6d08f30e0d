// An hour of play in simulated time, stepped as fast as the machine goes: a trimmer stroke that
// never lifts in the beard salon (about fifteen stamps into its canvas a frame), and a tap every
// 0.45 s on the bride's category buttons (a trail each). The hour is cut into six windows of ten
// minutes; each reports its median frame time (engine thread, steady clock), the process's
// resident memory at its end, the nodes of the scene and the quads the salon canvas's record holds.
// Flat means the last window costs what the first does.
//   build/default/bench/soak_bench --benchmark_repetitions=3
// MP_SOAK_MINUTES=N plays N minutes instead of 60; MP_SOAK_GL=1 draws through headless GL
// (llvmpipe), where the canvas's record really gives way to its read-back pixels.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activities/grooming/BoyBeardSalon.h"
#include "bench/game_harness.h"
#include "engine/render/canvas.h"
#include "engine/render/gl/gl_renderer.h"

namespace {

using eng::Vec2;

constexpr int kWindows = 6;

int minutes() {
    const char* m = std::getenv("MP_SOAK_MINUTES");
    return m && std::atoi(m) > 0 ? std::atoi(m) : 60;
}

double residentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

size_t nodesUnder(const eng::Node& n) {
    size_t count = 1;
    for (const auto& c : n.children()) count += nodesUnder(*c);
    return count;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Headless GL when asked for, else the harness's null renderer.
std::unique_ptr<eng::Renderer> glIfAsked() {
    const char* gl = std::getenv("MP_SOAK_GL");
    if (!gl || std::string(gl) == "0") return nullptr;
    auto r = eng::createHeadlessGLRenderer(768, 1024);
    if (r) eng::Stage::shared().setRenderer(r.get());
    return r;
}

struct Window {
    double frameUs, residentMB;
    size_t nodes, recordQuads;
};

// Plays the hour: before(i) gives frame i its touches. Returns one line per window.
std::vector<Window> playHour(const std::function<void(long)>& before, const eng::Canvas* canvas) {
    auto& stage = eng::Stage::shared();
    const long frames = long(minutes()) * 60 * 60;
    const long perWindow = frames / kWindows;
    std::vector<Window> out;
    std::vector<double> times;
    times.reserve(size_t(perWindow));
    for (long i = 0; i < frames; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        before(i);
        stage.step(harness::kFrame);
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if ((i + 1) % perWindow == 0) {
            eng::Scene* s = stage.runningScene();
            out.push_back({median(times) * 1e6, residentMB(), s ? nodesUnder(*s) : 0,
                           canvas ? canvas->recordedQuads() : 0});
            times.clear();
        }
    }
    return out;
}

void report(benchmark::State& state, const std::vector<Window>& w, const char* what) {
    if (w.empty()) return state.SkipWithError("no windows");
    for (size_t i = 0; i < w.size(); ++i)
        std::fprintf(stderr, "%s, minutes %d-%d: frame %.1f us, resident %.1f MB, %zu nodes, %zu quads recorded\n",
                     what, int(i) * minutes() / kWindows, int(i + 1) * minutes() / kWindows, w[i].frameUs,
                     w[i].residentMB, w[i].nodes, w[i].recordQuads);
    state.counters["frame_first_us"] = w.front().frameUs;
    state.counters["frame_last_us"] = w.back().frameUs;
    state.counters["rss_first_MB"] = w.front().residentMB;
    state.counters["rss_last_MB"] = w.back().residentMB;
    state.counters["nodes_first"] = double(w.front().nodes);
    state.counters["nodes_last"] = double(w.back().nodes);
    size_t most = 0;
    for (const Window& x : w) most = std::max(most, x.recordQuads);
    state.counters["record_max_quads"] = double(most);
}

// The game launched into a scene and left to settle, drawn through GL when asked; back on the
// null renderer at the end, before the GL renderer goes.
class Play {
public:
    Play(const char* scene, float settle) {
        harness::launch();
        gl_ = glIfAsked();
        harness::go(scene);
        harness::wait(settle);
    }
    ~Play() { eng::Stage::shared().setRenderer(&harness::renderer()); }
    Play(const Play&) = delete;
    Play& operator=(const Play&) = delete;

private:
    std::unique_ptr<eng::Renderer> gl_;
};

void touchMove(Vec2 p) { eng::Stage::shared().input().touchMove(harness::px(p)); }
void touchDown(Vec2 p) { eng::Stage::shared().input().touchDown(harness::px(p)); }
void touchUp(Vec2 p) { eng::Stage::shared().input().touchUp(harness::px(p)); }

void BM_SoakSalonStrokeHour(benchmark::State& state) {
    for (auto _ : state) {
        Play play("BoyBeardSalon", 2.2f);
        harness::tapNode("beardChoices[2]");
        harness::tapNode("confirmButton");
        harness::wait(1.6f);
        auto* salon = harness::layer<BoyBeardSalon>();
        if (!salon) return state.SkipWithError("no salon");
        harness::down({100, 150});
        salon->whichTool = 1;
        // A finger going to and fro across the face, 15 points a frame, never lifted.
        const Vec2 a{100, 150}, b{580, 790};
        const float length = a.distance(b);
        const auto sweep = [a, b, length](long i) {
            const float along = std::fmod(15.0f * float(i), 2 * length);
            const float f = (along < length ? along : 2 * length - along) / length;
            touchMove(a + (b - a) * f);
        };
        report(state, playHour(sweep, salon->coverCanvas.get()), "salon stroke");
    }
}

void BM_SoakBrideTapsHour(benchmark::State& state) {
    for (auto _ : state) {
        Play play("girl_dressup", 2.1f);
        // One tap every 27 frames (0.45 s), on the six buttons in turn.
        const auto taps = [](long i) {
            const long k = i % 27;
            if (k > 1) return;
            eng::Node* n = harness::node("toolSprites[" + std::to_string(1 + (i / 27) % 6) + "]");
            if (!n) return;
            if (k == 0) touchDown(harness::centre(n));
            else touchUp(harness::centre(n));
        };
        report(state, playHour(taps, nullptr), "bride taps");
    }
}

}  // namespace

BENCHMARK(BM_SoakSalonStrokeHour)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SoakBrideTapsHour)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
