// Engine CPU of one frame (input, timers, actions, updates and the draw walk through the null
// renderer, which batches exactly as GL does) for every screen of the game at its heaviest moment,
// and the cost of building each scene with its pictures already decoded.
//
// Each frame is timed on its own; besides Google Benchmark's mean, every run reports the median,
// the 99th percentile and the worst frame it saw, and the most draw calls, quads and full-window
// layers (the fill of the quads drawn into the window, see Renderer::layers) of one frame.
//   build/default/bench/scenes_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "activities/grooming/BoyBeardSalon.h"
#include "activities/grooming/HairDesign.h"
#include "bench/game_harness.h"
#include "engine/particles/emitter.h"
#include "engine/render/image.h"
#include "engine/render/picture_writer.h"

namespace {

using eng::Vec2;
using harness::step;
using harness::tapNode;
using harness::wait;

// A frame's work before the stage steps (touches to deliver); i counts the timed frames.
using FrameInput = std::function<void(int i)>;

struct FrameStats {
    std::vector<double> seconds;
    int maxDrawCalls = 0, maxQuads = 0;
    float maxLayers = 0;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t k = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[k];
}

void runFrames(benchmark::State& state, const FrameInput& input) {
    FrameStats stats;
    auto& stage = eng::Stage::shared();
    auto& r = harness::renderer();
    int i = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (input) input(i);
        stage.step(harness::kFrame);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        stats.seconds.push_back(s);
        stats.maxDrawCalls = std::max(stats.maxDrawCalls, r.drawCalls());
        stats.maxQuads = std::max(stats.maxQuads, r.quads());
        stats.maxLayers = std::max(stats.maxLayers, r.layers());
        ++i;
    }
    state.counters["p50_ms"] = percentile(stats.seconds, 0.5) * 1e3;
    state.counters["p99_ms"] = percentile(stats.seconds, 0.99) * 1e3;
    state.counters["max_ms"] = percentile(stats.seconds, 1.0) * 1e3;
    state.counters["draw_calls"] = stats.maxDrawCalls;
    state.counters["quads"] = stats.maxQuads;
    state.counters["layers"] = stats.maxLayers;
}

void touchMove(Vec2 p) { eng::Stage::shared().input().touchMove(harness::px(p)); }
void touchDown(Vec2 p) { eng::Stage::shared().input().touchDown(harness::px(p)); }
void touchUp(Vec2 p) { eng::Stage::shared().input().touchUp(harness::px(p)); }

// A flick that travels 800 points between two frames, back and forth: every frame one move.
FrameInput flick(Vec2 a, Vec2 b) {
    return [a, b](int i) { touchMove(i % 2 == 0 ? b : a); };
}

// Taps on the named buttons in turn, one every `period` frames (down, then up the next frame).
FrameInput tapping(std::vector<std::string> names, int period) {
    return [names, period](int i) {
        const int k = i % period;
        if (k > 1) return;
        eng::Node* n = harness::node(names[size_t(i / period) % names.size()]);
        if (!n) return;
        const Vec2 p = harness::centre(n);
        if (k == 0) touchDown(p);
        else touchUp(p);
    };
}

// The same taps, done before the clock starts (to reach "after 60 taps").
void tapRounds(const std::vector<std::string>& names, int taps, float gap) {
    for (int t = 0; t < taps; ++t) {
        tapNode(names[size_t(t) % names.size()]);
        wait(gap);
    }
}

std::vector<std::string> indexedNames(const char* field, int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(std::string(field) + "[" + std::to_string(i) + "]");
    return out;
}

// --- the screens -------------------------------------------------------------------------------

void BM_Splash(benchmark::State& state) {
    harness::launch();
    // Held on the splash: its 2 s change to the title is cancelled.
    if (auto* s = harness::scene(); s && !s->children().empty()) s->children().front()->unschedule("showMainScreen");
    runFrames(state, nullptr);
}

void BM_Title(benchmark::State& state) {
    harness::launch();
    harness::go("MainScreen");
    wait(2.5f);
    runFrames(state, nullptr);
}

void BM_LevelMapSwipe(benchmark::State& state) {
    harness::launch();
    harness::go("LevelScreen");
    wait(0.5f);
    harness::down({600, 300});
    // The finger sweeps across the pages and back, 30 points a frame.
    runFrames(state, [](int i) {
        const int k = i % 40;
        const float x = k < 20 ? 700.0f - 30.0f * float(k) : 100.0f + 30.0f * float(k - 20);
        touchMove({x, 300});
    });
}

void BM_SalonBeardPopup(benchmark::State& state) {
    harness::launch();
    harness::go("BoyBeardSalon");
    wait(1.9f);  // the popup's ten faces are fading in
    runFrames(state, nullptr);
}

BoyBeardSalon* salonAtTool(int tool) {
    harness::launch();
    harness::go("BoyBeardSalon");
    wait(2.2f);
    tapNode("beardChoices[2]");
    tapNode("confirmButton");
    wait(1.6f);
    auto* salon = harness::layer<BoyBeardSalon>();
    if (!salon) return nullptr;
    if (tool == 3) salon->setTool(4);  // the foam goes into the canvas for the razor
    // A finger down away from the face, holding the tool: every move strokes the canvas.
    harness::down({100, 150});
    salon->whichTool = tool;
    return salon;
}

void BM_SalonTrimmerStroke800(benchmark::State& state) {
    if (!salonAtTool(1)) return state.SkipWithError("no salon");
    runFrames(state, flick({100, 150}, {580, 790}));
}

void BM_SalonRazorStroke800(benchmark::State& state) {
    if (!salonAtTool(3)) return state.SkipWithError("no salon");
    runFrames(state, flick({100, 150}, {580, 790}));
}

void BM_HairStylePopup(benchmark::State& state) {
    harness::launch();
    if (!harness::go("HairDesign")) return state.SkipWithError("no HairDesign in this build");
    wait(1.9f);  // the style popup fading in over the hair
    runFrames(state, nullptr);
}

void BM_HairBrushStroke800(benchmark::State& state) {
    harness::launch();
    if (!harness::go("HairDesign")) return state.SkipWithError("no HairDesign in this build");
    wait(2.0f);
    tapNode("styleItems[0]");
    wait(0.3f);
    tapNode("confirmButton");
    wait(1.6f);
    eng::Node* guide = harness::node("strokeGuides[0]");
    if (!guide) return state.SkipWithError("no guide");
    harness::down(harness::centre(guide));
    // Below the guide's check points, so the stroke never completes the step.
    runFrames(state, flick({100, 50}, {580, 690}));
}

void dressUp(benchmark::State& state, const char* scene, std::vector<std::string> buttons, float gap) {
    harness::launch();
    if (scene == std::string("boy_dressup")) WhichBeard = 3;
    harness::go(scene);
    wait(2.1f);
    tapRounds(buttons, 60, gap);
    wait(1.5f);  // the sixty trails are spent now
    runFrames(state, tapping(buttons, int(gap * 60)));
}

void BM_BrideDressUp60Taps(benchmark::State& state) {
    dressUp(state, "girl_dressup", indexedNames("toolSprites", 1, 6), 0.45f);
}
void BM_GroomDressUp60Taps(benchmark::State& state) {
    dressUp(state, "boy_dressup", indexedNames("toolSprites", 1, 4), 0.45f);
}
void BM_RingDesign60Taps(benchmark::State& state) {
    dressUp(state, "RingDecoration", indexedNames("panelTools", 0, 2), 0.35f);
}
void BM_Cake60Taps(benchmark::State& state) { dressUp(state, "cakeDecoration", indexedNames("toolSprites", 1, 2), 0.45f); }

void BM_BrideCelebration(benchmark::State& state) {
    harness::launch();
    harness::go("girl_dressup");
    wait(2.1f);
    tapRounds(indexedNames("toolSprites", 1, 6), 5, 0.5f);
    tapNode("toolSprites[6]");  // the sixth change: the celebration starts
    runFrames(state, nullptr);
}

void BM_TilakRitualBoard(benchmark::State& state) {
    harness::launch();
    harness::go("tilakJal");
    wait(2.6f);
    eng::Node* scarf = harness::node("chunariPanel");
    if (!scarf) return state.SkipWithError("no scarf");
    harness::down(harness::centre(scarf));
    harness::move({300, 500});
    harness::move({437, 796});
    harness::up({437, 796});
    wait(2.3f);
    tapNode("kankuBowl");
    wait(0.5f);
    tapNode("chokhaBowl");  // the board's marks, particles and hand animation run now
    runFrames(state, nullptr);
}

void BM_RingExchange(benchmark::State& state) {
    harness::launch();
    harness::go("RingCeremony");
    wait(2.0f);
    tapNode("ring1Parts[0]");  // the hand carries the ring across for 2.1 s
    runFrames(state, nullptr);
}

void BM_PhotoDressing(benchmark::State& state) {
    harness::launch();
    harness::go("PhotoShoot1");
    wait(2.1f);
    tapRounds({"changeButton"}, 5, 0.3f);  // every backdrop decoded once
    runFrames(state, tapping({"changeButton"}, 20));
}

// The camera's wheel under a finger: movesPerFrame zoom steps in every frame, up the wheel and
// back. A finger faster than the frames gives several.
void cameraZoom(benchmark::State& state, int movesPerFrame) {
    harness::launch();
    harness::go("PhotoShoot1");
    wait(2.1f);
    tapNode("cameraViewButton");
    if (!harness::waitForScene("Photoshoot", 3)) return state.SkipWithError("no camera");
    wait(1.2f);
    eng::Node* wheel = harness::node("zoomWheel");
    if (!wheel) return state.SkipWithError("no zoom wheel");
    const Vec2 c = harness::centre(wheel);
    harness::down(c);
    runFrames(state, [c, movesPerFrame](int i) {
        for (int m = 0; m < movesPerFrame; ++m) {
            const int k = (i * movesPerFrame + m) % 60;
            const float dy = k < 30 ? float(k) : float(60 - k);
            touchMove(c + Vec2{0, dy - 15});
        }
    });
}

void BM_CameraZoom(benchmark::State& state) { cameraZoom(state, 1); }
void BM_CameraZoom4(benchmark::State& state) { cameraZoom(state, 4); }

// --- scene builds ------------------------------------------------------------------------------

// From the tap to the first frame: make the scene, hand it to the stage, step once (the old scene
// goes, the new one enters and is drawn). Pictures are decoded beforehand by a first build.
void BM_SceneBuild(benchmark::State& state, const std::string& sceneClass) {
    harness::launch();
    if (!eng::SceneRegistry::has(sceneClass)) return state.SkipWithError("not in this build");
    if (sceneClass == "boy_dressup") WhichBeard = 3;
    if (sceneClass == "Photoshoot") {
        // The camera shows the couple picture the dressing wrote.
        harness::go("PhotoShoot1");
        wait(2.1f);
        tapNode("cameraViewButton");
        harness::waitForScene("Photoshoot", 3);
    }
    harness::go(sceneClass);
    wait(0.2f);
    auto& stage = eng::Stage::shared();
    // Every visit to the camera follows the dressing's save of the couple picture.
    const std::string couplePath = eng::Files::writableFile("saveImage.png");
    eng::Image couple;
    std::string error;
    if (sceneClass == "Photoshoot" && !eng::loadPNG(couplePath, couple, error))
        return state.SkipWithError("no couple picture");
    std::vector<double> seconds;
    for (auto _ : state) {
        if (!couple.empty()) {
            state.PauseTiming();
            eng::PictureWriter::shared().save(couple, couplePath, {}, eng::PictureWriter::Keep::ForReading);
            eng::PictureWriter::shared().waitIdle();
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        stage.replaceScene(eng::SceneRegistry::create(sceneClass));
        stage.step(harness::kFrame);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        seconds.push_back(s);
    }
    state.counters["p50_ms"] = percentile(seconds, 0.5) * 1e3;
    state.counters["max_ms"] = percentile(seconds, 1.0) * 1e3;
    state.counters["pictures"] = double(eng::TextureCache::shared().count());
}

// The same build with nothing decoded yet: what a scene change costs when pictures are not
// decoded ahead.
void BM_SceneBuildCold(benchmark::State& state, const std::string& sceneClass) {
    harness::launch();
    if (!eng::SceneRegistry::has(sceneClass)) return state.SkipWithError("not in this build");
    auto& stage = eng::Stage::shared();
    for (auto _ : state) {
        state.PauseTiming();
        eng::Stage::shared().replaceScene(eng::SceneRegistry::create("SplashScreen"));
        step();
        eng::TextureCache::shared().clear();
        state.ResumeTiming();
        stage.replaceScene(eng::SceneRegistry::create(sceneClass));
        stage.step(harness::kFrame);
    }
}

constexpr int kSteadyFrames = 600;

void registerAll() {
    auto frames = [](const char* name, void (*fn)(benchmark::State&), int iterations) {
        benchmark::RegisterBenchmark(name, fn)->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMicrosecond);
    };
    frames("Frame/splash", BM_Splash, kSteadyFrames);
    frames("Frame/title", BM_Title, kSteadyFrames);
    frames("Frame/level_map_swipe", BM_LevelMapSwipe, kSteadyFrames);
    frames("Frame/salon_beard_popup", BM_SalonBeardPopup, 120);
    frames("Frame/salon_trimmer_stroke800", BM_SalonTrimmerStroke800, 300);
    frames("Frame/salon_razor_stroke800", BM_SalonRazorStroke800, 300);
    frames("Frame/hair_style_popup", BM_HairStylePopup, 120);
    frames("Frame/hair_brush_stroke800", BM_HairBrushStroke800, 300);
    frames("Frame/bride_60_taps", BM_BrideDressUp60Taps, kSteadyFrames);
    frames("Frame/groom_60_taps", BM_GroomDressUp60Taps, kSteadyFrames);
    frames("Frame/rings_60_taps", BM_RingDesign60Taps, kSteadyFrames);
    frames("Frame/cake_60_taps", BM_Cake60Taps, kSteadyFrames);
    frames("Frame/tilak_ritual_board", BM_TilakRitualBoard, 180);
    frames("Frame/ring_exchange", BM_RingExchange, 120);
    frames("Frame/photo_dressing", BM_PhotoDressing, kSteadyFrames);
    frames("Frame/camera_zoom", BM_CameraZoom, 300);
    frames("Frame/camera_zoom_4_moves_a_frame", BM_CameraZoom4, 300);
    frames("Frame/bride_celebration", BM_BrideCelebration, 240);

    for (const char* cls : {"SplashScreen", "MainScreen", "LevelScreen", "BoyBeardSalon", "HairDesign", "girl_dressup",
                            "boy_dressup", "RingDecoration", "cakeDecoration", "tilakJal", "RingCeremony",
                            "PhotoShoot1", "Photoshoot"}) {
        const std::string c = cls;
        benchmark::RegisterBenchmark(("Build/" + c).c_str(), [c](benchmark::State& s) { BM_SceneBuild(s, c); })
            ->UseManualTime()
            ->Iterations(40)
            ->Unit(benchmark::kMillisecond);
        if (c == "Photoshoot") continue;  // needs the dressing's picture; its warm build says enough
        benchmark::RegisterBenchmark(("BuildCold/" + c).c_str(), [c](benchmark::State& s) { BM_SceneBuildCold(s, c); })
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    eng::Stage::shared().reset();
    return 0;
}
