// Soak: a thousand scene changes in a row. Memory after them stays within 5 % of what it was after
// the first twenty, the texture cache holds only what the running scene (and what it may lead
// to) needs, not every picture ever shown, and neither do the GL driver's textures.
#include <gtest/gtest.h>

#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>

#include "engine/base/registry.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/stage.h"
#include "tests/render/pixel_support.h"
#include "tests/support/game_fixture.h"

namespace {

// What is held: freed heap pages go back first, so how the decode threads' arenas happened to
// interleave does not count as growth (a leak cannot be trimmed away).
long residentKB() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class Soak : public GameFixture {
protected:
    // Every scene but the splash, the title screen first in each round; onTitle runs on each of
    // its visits, with the number of changes so far, once the pictures decoded ahead are in.
    void run(const std::function<void(int changes)>& onTitle) {
        std::vector<std::string> scenes{"MainScreen"};
        for (const auto& name : eng::SceneRegistry::names())
            if (name != "SplashScreen" && name != "MainScreen") scenes.push_back(name);
        ASSERT_GE(scenes.size(), 10u);
        for (int i = 0; i < 1000 || sceneClass() != "MainScreen"; ++i) {
            const std::string& next = scenes[size_t(i) % scenes.size()];
            go(next);
            ASSERT_EQ(sceneClass(), next);
            wait(0.1f);
            if (next != "MainScreen") continue;
            // Until every picture decoded ahead has become a texture: a figure, not a race.
            for (int k = 0; k < 600 && eng::TextureCache::shared().pendingDecodes() > 0; ++k) {
                eng::TextureCache::shared().waitForDecodes();
                step();
            }
            step(30);
            onTitle(i);
        }
    }
};

// The median of five visits in a row, so one visit's timing of a decode or a heap trim does not
// decide.
long median5(std::vector<long> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Without drawing, what is measured is the game's and the engine's own memory.
TEST_F(Soak, AThousandSceneChangesKeepMemoryAndTheTextureCacheSteady) {
    auto& cache = eng::TextureCache::shared();
    // All figures on the title screen, so they hold the same scene: the first five visits after
    // 20 changes, and the last five, the last after 1000.
    std::vector<long> resident;
    std::vector<size_t> bytes;
    run([&](int changes) {
        if (changes < 20) return;
        resident.push_back(residentKB());
        bytes.push_back(cache.bytes());
    });
    ASSERT_GE(resident.size(), 10u);
    const long after20 = median5({resident.begin(), resident.begin() + 5});
    const long after1000 = median5({resident.end() - 5, resident.end()});
    std::printf("soak: resident %ld KB after 20 scene changes, %ld KB after 1000 (medians of five title screen "
                "visits); texture cache on the title screen %zu bytes after 20, %zu after 1000\n",
                after20, after1000, bytes.front(), bytes.back());
    EXPECT_LE(after1000, after20 + after20 / 20);
    EXPECT_LE(bytes.back(), bytes.front() + bytes.front() / 10);
}

// With GL the driver's own caches warm up over a few hundred changes (llvmpipe compiles shader
// variants), so the resident figure is printed, not held to 5 %; the GL textures must not grow.
TEST_F(Soak, AThousandSceneChangesUnderGLKeepTheGLTexturesSteady) {
    eng::Renderer* gl = pixels::sharedGL();
    ASSERT_NE(gl, nullptr) << pixels::noGL();
    launch(192, 256);
    eng::Stage::shared().setRenderer(gl);
    auto* backend = dynamic_cast<eng::GLRenderer*>(gl);
    ASSERT_NE(backend, nullptr);
    long after20 = 0, after1000 = 0;
    size_t textures20 = 0, textures1000 = 0;
    run([&](int changes) {
        if (changes >= 20 && after20 == 0) {
            after20 = residentKB();
            textures20 = backend->textureCount();
        }
        if (changes >= 1000) {
            after1000 = residentKB();
            textures1000 = backend->textureCount();
        }
    });
    std::printf("soak under GL: resident %ld KB after 20 scene changes, %ld KB after 1000; %zu GL textures on the "
                "title screen after 20, %zu after 1000\n",
                after20, after1000, textures20, textures1000);
    EXPECT_GT(textures20, 0u);
    EXPECT_LE(textures1000, textures20);
}

}  // namespace
