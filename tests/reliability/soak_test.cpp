// Soak: a thousand scene changes in a row, drawn with GL. Memory after them stays within 5 % of
// what it was after the first twenty, and the texture cache holds only what the running scene
// (and what it may lead to) needs, not every picture ever shown.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "engine/base/registry.h"
#include "engine/render/texture.h"
#include "engine/scene/stage.h"
#include "tests/render/pixel_support.h"
#include "tests/support/game_fixture.h"

namespace {

long residentKB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class Soak : public GameFixture {};

TEST_F(Soak, AThousandSceneChangesKeepMemoryAndTheTextureCacheSteady) {
    eng::Renderer* gl = pixels::sharedGL();
    ASSERT_NE(gl, nullptr) << "no headless GL";
    launch(192, 256);
    eng::Stage::shared().setRenderer(gl);

    // Every scene but the splash, the title screen first in each round.
    std::vector<std::string> scenes{"MainScreen"};
    for (const auto& name : eng::SceneRegistry::names())
        if (name != "SplashScreen" && name != "MainScreen") scenes.push_back(name);
    ASSERT_GE(scenes.size(), 10u);

    auto& cache = eng::TextureCache::shared();
    // Both figures are taken on the title screen, so they hold the same scene.
    long after20 = 0, after1000 = 0;
    size_t titleBytesFirst = 0, titleBytesLast = 0;
    for (int i = 0; i < 1000 || sceneClass() != "MainScreen"; ++i) {
        const std::string& next = scenes[size_t(i) % scenes.size()];
        go(next);
        ASSERT_EQ(sceneClass(), next);
        wait(0.1f);
        if (next != "MainScreen") continue;
        if (i == 0) titleBytesFirst = cache.bytes();
        titleBytesLast = cache.bytes();
        if (i >= 20 && after20 == 0) after20 = residentKB();
        if (i >= 1000) after1000 = residentKB();
    }
    std::printf("soak: resident %ld KB after 20 scene changes, %ld KB after 1000; texture cache %zu pictures, %zu "
                "bytes on the title screen at first, %zu at last\n",
                after20, after1000, cache.count(), titleBytesFirst, titleBytesLast);
    EXPECT_LE(after1000, after20 + after20 / 20);
    // The title screen comes back to a cache of its own size, however much was shown in between.
    EXPECT_LE(titleBytesLast, titleBytesFirst + titleBytesFirst / 10);
}

}  // namespace
