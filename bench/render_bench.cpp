// Frame cost of a busy scene (20 full-window sprites sharing one picture, 30 spent and 3 live
// 500-particle emitters): engine CPU through the null renderer, and drawn for real on headless
// GL end to end. Then 1,000 eraser stamps into a 768 x 1024 canvas in one call, and the cost of
// finding a picture's visible parts.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/helpers.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/particles/emitter.h"
#include "engine/render/canvas.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/null_renderer.h"
#include "engine/render/picture_parts.h"
#include "engine/render/texture.h"
#include "engine/scene/stage.h"

namespace {

using namespace eng;

constexpr int kW = 768, kH = 1024;
constexpr float kDt = 1.0f / 60;

Ref<Texture> solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = r;
        img.rgba[i + 1] = g;
        img.rgba[i + 2] = b;
        img.rgba[i + 3] = a;
    }
    return std::make_shared<Texture>(std::move(img), "bench");
}

// The game's flower-style settings, with the celebration's spin.
ParticleSettings flower(float duration) {
    ParticleSettings ps = flowerSettings();
    ps.duration = duration;
    ps.startSpinVar = 180;
    return ps;
}

// Builds the scene on the stage and runs it until the live emitters are full and the rest spent.
void buildBusyScene(Renderer& renderer) {
    Stage& stage = Stage::shared();
    stage.reset();
    if (!stage.view()) stage.setView(std::make_unique<View>("bench"));
    stage.view()->setFillsWindow(true);
    stage.view()->setWindowSize({float(kW), float(kH)});
    stage.setDesignSize({float(kW), float(kH)});
    stage.setRenderer(&renderer);
    seedRandom(1);
    auto scene = Scene::create();
    auto picture = solid(kW, kH, 120, 60, 30, 200);
    for (int i = 0; i < 20; ++i) {
        auto s = Sprite::createWithTexture(picture);
        s->setPosition(kW / 2.0f, kH / 2.0f);
        scene->addChild(s);
    }
    for (int i = 0; i < 30; ++i) {
        ParticleSettings ps = flower(0.5f);
        ps.life = 0.5f;
        ps.lifeVar = 0;
        auto e = ParticleEmitter::create(ps);
        e->setTexture("star1.png");
        e->setPosition(float(20 * i), 300);
        scene->addChild(e, 1000);
    }
    for (int i = 0; i < 3; ++i) {
        ParticleSettings ps = flower(-1);
        ps.emissionRate = 1000;  // fills at once, then stays full
        auto e = ParticleEmitter::create(ps);
        e->setTexture("star1.png");
        e->setPosition(200.0f + 150 * i, 500);
        scene->addChild(e, 1000);
    }
    stage.runWithScene(scene);
    for (int i = 0; i < 120; ++i) stage.step(kDt);
    // GL queues frames; the warm-up's must not land on the first timed one.
    if (renderer.hasPixels()) glFinish();
}

void reportFrame(benchmark::State& state, const Renderer& r) {
    state.counters["draw_calls"] = r.drawCalls();
    state.counters["quads"] = r.quads();
}

void BM_BusyFrameEngineCPU(benchmark::State& state) {
    setLogEcho(false);
    NullRenderer renderer;
    buildBusyScene(renderer);
    for (auto _ : state) Stage::shared().step(kDt);
    reportFrame(state, renderer);
    Stage::shared().reset();
}
BENCHMARK(BM_BusyFrameEngineCPU)->Unit(benchmark::kMicrosecond);

std::unique_ptr<Renderer>& sharedGL() {
    static std::unique_ptr<Renderer> gl = createHeadlessGLRenderer(kW, kH);
    return gl;
}

// The same frame through GL on the CPU side only (update and submission, no waiting).
void BM_BusyFrameGLSubmit(benchmark::State& state) {
    setLogEcho(false);
    auto& gl = sharedGL();
    if (!gl) {
        state.SkipWithError("no headless GL");
        return;
    }
    buildBusyScene(*gl);
    for (auto _ : state) {
        Stage::shared().step(kDt);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    reportFrame(state, *gl);
    Stage::shared().reset();
}
BENCHMARK(BM_BusyFrameGLSubmit)->Unit(benchmark::kMicrosecond);

// Drawn for real: the frame is finished in every pixel before the clock stops.
void BM_BusyFrameGLEndToEnd(benchmark::State& state) {
    setLogEcho(false);
    auto& gl = sharedGL();
    if (!gl) {
        state.SkipWithError("no headless GL");
        return;
    }
    buildBusyScene(*gl);
    for (auto _ : state) {
        Stage::shared().step(kDt);
        glFinish();
    }
    reportFrame(state, *gl);
    Stage::shared().reset();
}
BENCHMARK(BM_BusyFrameGLEndToEnd)->Unit(benchmark::kMillisecond);

void BM_EraserStamps1000(benchmark::State& state) {
    setLogEcho(false);
    auto& gl = sharedGL();
    if (!gl) {
        state.SkipWithError("no headless GL");
        return;
    }
    Stage& stage = Stage::shared();
    stage.reset();
    stage.setRenderer(gl.get());
    auto canvas = Canvas::create(kW, kH);
    auto brush = Sprite::createWithTexture(solid(48, 48, 255, 255, 255, 255));
    brush->setBlendFunc(BlendFunc::erase());
    for (auto _ : state) {
        state.PauseTiming();
        canvas->clear({1, 1, 1, 1});  // also forgets the previous round's records
        glFinish();
        state.ResumeTiming();
        canvas->begin();
        for (int i = 0; i < 1000; ++i) {
            brush->setPosition(float((i * 37) % kW), float((i * 53) % kH));
            canvas->visitNode(brush.get());
        }
        canvas->end();
    }
    glFinish();
    state.counters["quads_recorded"] = double(canvas->recordedQuads());
    stage.reset();
}
BENCHMARK(BM_EraserStamps1000)->Unit(benchmark::kMicrosecond);

// Working out a picture's visible parts, done once as its pixels arrive: a full-window opaque
// backdrop, and a 600 x 600 disc on a clear ground.
void BM_VisibleParts(benchmark::State& state) {
    const int side = int(state.range(0));
    Image img;
    img.width = side == 0 ? 768 : 600;
    img.height = side == 0 ? 1280 : 600;
    img.rgba.assign(size_t(img.width) * size_t(img.height) * 4, side == 0 ? 255 : 0);
    for (int y = 0; side != 0 && y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if ((x - 300) * (x - 300) + (y - 300) * (y - 300) < 280 * 280) img.rgba[(size_t(y) * 600 + size_t(x)) * 4 + 3] = 255;
    for (auto _ : state) benchmark::DoNotOptimize(visibleParts(img));
}
BENCHMARK(BM_VisibleParts)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
