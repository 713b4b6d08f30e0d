// Frame cost of the engine: a scene of 2,000 sprites, each running a sequence of actions, stepped
// with the null renderer (scene graph, actions and the draw walk; no GL).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/action/action.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/render/null_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/stage.h"

using namespace eng;

namespace {

void setUp(NullRenderer& renderer) {
    setLogEcho(false);
    auto& stage = Stage::shared();
    stage.reset();
    if (!stage.view()) stage.setView(std::make_unique<View>("bench"));
    stage.setRenderer(&renderer);
    Files::setAssetDir(std::filesystem::temp_directory_path().string());
}

Ref<Scene> spriteScene(int count) {
    auto scene = Scene::create();
    auto layer = Layer::create();
    layer->setScaleY(0.8f);
    scene->addChild(layer);
    for (int i = 0; i < count; ++i) {
        auto s = Sprite::create(i % 2 ? "bench_a.png" : "bench_b.png");
        s->setPosition(float(i % 40) * 19, float(i / 40) * 20);
        layer->addChild(s, i % 3);
        // Offset phases so the sprites are at different steps of their sequences.
        s->runAction(sequence({delayTime(float(i % 7) * 0.05f),
                               repeatForever(sequence({moveBy(0.3f, {10, 5}), scaleTo(0.2f, 0.9f), scaleTo(0.2f, 1.0f),
                                                       fadeTo(0.1f, 200), rotateBy(0.2f, 15), moveBy(0.3f, {-10, -5}),
                                                       fadeTo(0.1f, 255), delayTime(0.1f)}))}));
    }
    return scene;
}

void BM_Frame2000SpritesWithSequences(benchmark::State& state) {
    NullRenderer renderer;
    setUp(renderer);
    Stage::shared().runWithScene(spriteScene(int(state.range(0))));
    for (int i = 0; i < 120; ++i) Stage::shared().step(1.0f / 60);  // warm up
    for (auto _ : state) Stage::shared().step(1.0f / 60);
    state.counters["quads"] = renderer.quads();
    Stage::shared().reset();
}
BENCHMARK(BM_Frame2000SpritesWithSequences)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
