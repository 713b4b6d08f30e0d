// The particle emitter, stepped on the stage frame by frame: how many particles live when, where
// they go, what they look like, and what a spent emitter keeps.
#include <cmath>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/particles/emitter.h"
#include "engine/render/null_renderer.h"
#include "engine/scene/stage.h"
#include "gtest/gtest.h"
#include "tests/support/capturing_renderer.h"
#include "tests/support/traces.h"

namespace {

using namespace eng;

constexpr float kDt = 1.0f / 60;

class Emitters : public ::testing::Test {
protected:
    CapturingRenderer renderer;
    Ref<Scene> scene;

    void SetUp() override {
        Stage& s = Stage::shared();
        s.reset();
        s.setDesignSize({768, 1024});
        s.setRenderer(&renderer);
        seedRandom(7);
        scene = Scene::create();
        s.runWithScene(scene);
    }
    void TearDown() override { Stage::shared().reset(); }

    Ref<ParticleEmitter> add(const ParticleSettings& ps) {
        auto e = ParticleEmitter::create(ps);
        scene->addChild(e);
        return e;
    }
    static void steps(int n) {
        for (int i = 0; i < n; ++i) Stage::shared().step(kDt);
    }
};

ParticleSettings steady(float rate, float life, float duration = -1, int total = 500) {
    ParticleSettings ps;
    ps.totalParticles = total;
    ps.emissionRate = rate;
    ps.life = life;
    ps.duration = duration;
    return ps;
}

TEST_F(Emitters, CountsFollowRateLifeDurationAndRoom) {
    struct Case {
        const char* what;
        ParticleSettings ps;
        std::vector<std::pair<int, int>> framesAndCounts;  // cumulative frames -> live particles
    } cases[] = {
        {"rate 60, life 1: one a frame, then as many die as are born",
         steady(60, 1), {{1, 1}, {30, 30}, {60, 60}, {61, 60}, {200, 60}}},
        {"125 a second, the game's rate, for 4 s lives", steady(125, 4), {{60, 125}, {120, 250}, {240, 500}}},
        {"0.5 s duration: emission stops, the particles live on, then go",
         steady(60, 2, 0.5f), {{30, 30}, {31, 30}, {120, 30}, {121, 29}, {149, 1}, {150, 0}}},
        {"the pool caps the count", steady(600, 1, -1, 50), {{4, 40}, {5, 50}, {60, 50}, {61, 50}}},
        {"no rate, no particles", steady(0, 1), {{60, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        auto e = add(c.ps);
        int done = 0;
        for (auto [frames, count] : c.framesAndCounts) {
            steps(frames - done);
            done = frames;
            EXPECT_EQ(e->particleCount(), count) << "after " << frames << " frames";
        }
    }
}

// Storage follows the live particles, not the pool: a pool of hundreds of millions costs what
// its few live particles cost, and one too large to ever hold is clamped, with one line.
TEST_F(Emitters, StorageGrowsWithTheLiveParticlesAndAnImpossiblePoolIsClamped) {
    struct Case {
        const char* what;
        ParticleSettings ps;
        int live;
        bool clamped;
    } cases[] = {
        {"the game's pool of 500", steady(125, 4), 125, false},
        {"a pool of 200,000,000", steady(60, 10, -1, 200000000), 60, true},
        {"a pool of 2^31 - 1", steady(60, 10, -1, 2147483647), 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        eng::clearLogHistory();
        auto e = add(c.ps);
        steps(60);
        EXPECT_EQ(e->particleCount(), c.live);
        // Within twice what the live particles take (a growing vector doubles), and the quads.
        EXPECT_LT(e->storageBytes(), size_t(c.live) * 2 * 512);
        EXPECT_EQ(traces::logCount("more than an emitter can hold"), c.clamped ? 1 : 0);
        EXPECT_LE(e->settings().totalParticles, 100000);
    }
    // A clamped pool still caps the count: a burst past it keeps the clamp.
    SetUp();
    auto burst = add(steady(1e9f, 10, -1, 2147483647));
    steps(1);
    EXPECT_EQ(burst->particleCount(), 100000);
}

TEST_F(Emitters, LifeVarianceSpreadsLivesAndNeverGoesBelowZero) {
    // life 1 ± 1: lives in [0, 2), so some are gone within a frame and none outlives 2 s.
    ParticleSettings ps = steady(6000, 1, kDt * 0.5f);
    ps.lifeVar = 1;
    auto e = add(ps);
    steps(1);
    int born = e->particleCount();
    EXPECT_GT(born, 0);
    EXPECT_LE(born, 50);
    steps(60);
    int atOneSecond = e->particleCount();
    EXPECT_GT(atOneSecond, 0);
    EXPECT_LT(atOneSecond, born);
    steps(61);
    EXPECT_EQ(e->particleCount(), 0);
    EXPECT_TRUE(e->isSpent());
}

TEST_F(Emitters, SpentEmitterStaysANodeAndFreesItsStorage) {
    auto e = add(steady(120, 0.5f, 0.25f));
    steps(2);
    EXPECT_TRUE(e->isActive());
    EXPECT_GT(e->storageBytes(), 0u);
    steps(14);
    EXPECT_FALSE(e->isActive());
    EXPECT_FALSE(e->isSpent());
    steps(30);
    EXPECT_TRUE(e->isSpent());
    EXPECT_EQ(e->storageBytes(), 0u);
    EXPECT_EQ(e->parent(), scene.get());
    // Nothing more comes, and drawing it costs nothing.
    steps(60);
    EXPECT_EQ(e->particleCount(), 0);
    EXPECT_EQ(renderer.calls, 0);
}

TEST_F(Emitters, NewEmitterStandsAtTheWindowCentre) {
    auto e = ParticleEmitter::create(steady(1, 1));
    EXPECT_EQ(e->position(), Vec2(384, 512));
}

TEST_F(Emitters, FreeParticlesStayWhereTheyWereEmittedWhenTheEmitterMoves) {
    for (ParticlePositions mode : {ParticlePositions::Free, ParticlePositions::Relative}) {
        SCOPED_TRACE(mode == ParticlePositions::Free ? "free" : "relative");
        SetUp();
        ParticleSettings ps = steady(60, 10, kDt, 1);
        ps.positions = mode;
        auto e = add(ps);
        e->setPosition(100, 200);
        steps(1);
        ASSERT_EQ(renderer.vertices.size(), 4u);
        EXPECT_NEAR(renderer.centre(0).x, 100, 1e-3);
        EXPECT_NEAR(renderer.centre(0).y, 200, 1e-3);
        e->setPosition(300, 250);
        steps(1);
        Vec2 c = renderer.centre(0);
        Vec2 want = mode == ParticlePositions::Free ? Vec2(100, 200) : Vec2(300, 250);
        EXPECT_NEAR(c.x, want.x, 1e-3);
        EXPECT_NEAR(c.y, want.y, 1e-3);
    }
}

TEST_F(Emitters, ParticlesOffThePointAccelerateAlongTheRadialAndTangent) {
    // Speed along +x from the point gives a radial direction of +x straight away.
    struct Case {
        const char* what;
        float radial, tangential;
        Vec2 gravity;
        float ax, ay;  // expected sign of the extra displacement against a plain drift
    } cases[] = {
        {"outward", 200, 0, {0, 0}, +1, 0},
        {"inward", -200, 0, {0, 0}, -1, 0},
        {"counter-clockwise", 0, 200, {0, 0}, 0, +1},
        {"clockwise", 0, -200, {0, 0}, 0, -1},
        {"gravity", 0, 0, {0, -200}, 0, -1},
    };
    auto run = [&](float radial, float tangential, Vec2 gravity) {
        SetUp();
        ParticleSettings ps = steady(60, 10, kDt, 1);
        ps.speed = 60;
        ps.angle = 0;
        ps.radialAccel = radial;
        ps.tangentialAccel = tangential;
        ps.gravity = gravity;
        auto e = add(ps);
        e->setPosition(400, 400);
        steps(31);
        return renderer.centre(0);
    };
    Vec2 drift = run(0, 0, {0, 0});
    EXPECT_NEAR(drift.y, 400, 1e-3);
    EXPECT_NEAR(drift.x, 400 + 60 * 30 * kDt, 0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vec2 d = run(c.radial, c.tangential, c.gravity) - drift;
        if (c.ax != 0) {
            EXPECT_GT(d.x * c.ax, 1.0f);
        }
        if (c.ay != 0) {
            EXPECT_GT(d.y * c.ay, 1.0f);
        }
    }
}

TEST_F(Emitters, ColourAndSizeGoFromStartToEndOverALife) {
    ParticleSettings ps = steady(60, 1, kDt, 1);
    ps.startColor = {1, 0, 0, 1};
    ps.endColor = {0, 0, 1, 0};
    ps.startSize = 20;
    ps.startSizeVar = 10;
    ps.endSize = -1;
    auto e = add(ps);
    steps(1);
    const Vertex& born = renderer.vertices[0];
    EXPECT_NEAR(born.r, 1, 1e-3);
    EXPECT_NEAR(born.a, 1, 1e-3);
    float size = renderer.width(0);
    EXPECT_GE(size, 10);
    EXPECT_LT(size, 30);
    steps(30);
    // Half way: colour (0.5, 0, 0.5) at alpha 0.5, premultiplied; the end size is its start size.
    const Vertex& half = renderer.vertices[0];
    EXPECT_NEAR(half.r, 0.25, 0.01);
    EXPECT_NEAR(half.b, 0.25, 0.01);
    EXPECT_NEAR(half.a, 0.5, 0.01);
    EXPECT_NEAR(renderer.width(0), size, 1e-3);
}

TEST_F(Emitters, ColourVarianceIsClampedToTheUnitRange) {
    ParticleSettings ps = steady(60000, 1, kDt * 0.5f, 400);
    ps.startColor = {0.5f, 0.5f, 0.5f, 1};
    ps.startColorVar = {0.5f, 0.5f, 0.5f, 0.5f};
    auto e = add(ps);
    steps(1);
    ASSERT_EQ(e->particleCount(), 400);
    bool sawFullAlpha = false;
    for (const Vertex& v : renderer.vertices) {
        ASSERT_GE(v.a, 0);
        ASSERT_LE(v.a, 1);
        ASSERT_LE(v.r, v.a + 1e-6);
        sawFullAlpha = sawFullAlpha || v.a > 0.99f;
    }
    EXPECT_TRUE(sawFullAlpha);
}

TEST_F(Emitters, SpinTurnsTheQuadClockwise) {
    ParticleSettings ps = steady(60, 10, kDt, 1);
    ps.startSize = 10;
    ps.startSpin = 90;
    ps.endSpin = 90;
    auto e = add(ps);
    e->setPosition(100, 100);
    steps(1);
    // Turned a quarter clockwise, the lower-left corner goes to the upper left.
    const Vertex& ll = renderer.vertices[0];
    EXPECT_NEAR(ll.x, 95, 1e-3);
    EXPECT_NEAR(ll.y, 105, 1e-3);
}

}  // namespace
