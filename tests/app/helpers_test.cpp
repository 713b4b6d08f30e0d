// The scene helpers: sprites, the two ways of playing effects, and both particle effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "app/helpers.h"
#include "engine/base/random.h"
#include "engine/particles/emitter.h"
#include "engine/render/texture.h"
#include "engine/scene/stage.h"
#include "tests/support/capturing_renderer.h"
#include "tests/support/game_fixture.h"

namespace {

// An emitter's quads as it draws them, in world points.
CapturingRenderer drawnQuads(eng::ParticleEmitter& emitter) {
    CapturingRenderer drawn;
    emitter.draw(drawn, emitter.nodeToWorld());
    return drawn;
}
// The mean red as drawn (premultiplied, so a fading particle darkens).
float meanRed(const CapturingRenderer& drawn) {
    float sum = 0;
    for (const auto& v : drawn.vertices) sum += v.r;
    return drawn.vertices.empty() ? 0 : sum / float(drawn.vertices.size());
}

class Helpers : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // A bare scene, so nothing of the splash gets in the way.
        auto bare = eng::Scene::create();
        root = eng::Layer::create();
        bare->addChild(root);
        eng::Stage::shared().replaceScene(bare);
        step();
        clearAudio();
    }

    eng::ParticleEmitter* onlyEmitter() {
        auto found = nodesOfClass("ParticleEmitter", root.get());
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? nullptr : static_cast<eng::ParticleEmitter*>(found.front());
    }

    // The sparkle sound a burst plays under a seed.
    std::string sparkleUnder(uint32_t seed) {
        eng::seedRandom(seed);
        setParticle(root.get(), {300, 400}, false);
        const auto played = effectsPlayed();
        return played.empty() ? "" : played.back();
    }

    eng::Ref<eng::Layer> root;
};

TEST_F(Helpers, CreateSpriteAddsAtZOrderThenPlacesAndScales) {
    auto first = createSprite(root.get(), "MS_play.png", {10, 20}, 7, 0.5f, 2.0f);
    auto behind = createSprite(root.get(), "MS_bg.png", {0, 0}, 0, 1, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parent(), root.get());
    EXPECT_EQ(first->zOrder(), 7);
    EXPECT_EQ(first->position(), eng::Vec2(10, 20));
    EXPECT_FLOAT_EQ(first->scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(first->scaleY(), 2.0f);
    EXPECT_EQ(first->anchor(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(first->opacity(), 255);
    EXPECT_TRUE(first->isVisible());
    // Drawn by z-order, not by when it was added.
    EXPECT_EQ(root->children().back().get(), first.get());
    EXPECT_EQ(root->children().front().get(), behind.get());
}

TEST_F(Helpers, MissingPictureStillGivesASprite) {
    auto sprite = createSprite(root.get(), "no_such_picture.png", {1, 2}, 0, 1, 1);
    ASSERT_NE(sprite, nullptr);
    EXPECT_GT(sprite->contentSize().width, 0);
    EXPECT_TRUE(logged("no_such_picture.png"));
}

TEST_F(Helpers, PlaySFXStopsTheEffectItStartedLastButPlaySoundOverlaps) {
    SFX = 0;
    playSound("TapItem.mp3");
    playSound("TapButton.mp3");
    playSFX("BS_Trimmer.mp3");
    uint32_t first = SFX;
    playSFX("BS_Foam.mp3");
    uint32_t second = SFX;
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    const auto& calls = audio().calls();
    ASSERT_EQ(calls.size(), 6u);
    // playSound stops nothing; the first playSFX stops id 0 (nothing), the second stops the first.
    EXPECT_EQ(calls[0].rfind("playEffect TapItem.mp3 loop=0", 0), 0u);
    EXPECT_EQ(calls[1].rfind("playEffect TapButton.mp3 loop=0", 0), 0u);
    EXPECT_EQ(calls[2], "stopEffect 0");
    EXPECT_EQ(calls[3], "playEffect BS_Trimmer.mp3 loop=0 -> " + std::to_string(first));
    EXPECT_EQ(calls[4], "stopEffect " + std::to_string(first));
    EXPECT_EQ(calls[5], "playEffect BS_Foam.mp3 loop=0 -> " + std::to_string(second));
}

TEST_F(Helpers, TapSoundsAreTheirFiles) {
    TapItem();
    TapButton();
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"TapItem.mp3", "TapButton.mp3"}));
}

TEST_F(Helpers, SparkleBurstPlaysOneOfFiveSparklesChosenByTheSeed) {
    const std::vector<std::string> five = {"Sparkle_1.mp3", "Sparkle_2.mp3", "Sparkle_3.mp3", "Sparkle_4.mp3",
                                           "Sparkle_5.mp3"};
    const std::string first = sparkleUnder(1);
    EXPECT_NE(std::find(five.begin(), five.end(), first), five.end()) << first;
    ASSERT_EQ(effectsPlayed().size(), 1u) << "one sound a burst";
    EXPECT_EQ(sparkleUnder(1), first) << "a seed replays its sparkle";
    EXPECT_NE(sparkleUnder(2), first) << "another seed, another sparkle";
}

// What the player sees of a burst, from the quads it draws: stars scattered over a square round
// the point, spinning, glowing (added onto the scene), over everything the layer holds, fading as
// they age; emitting for a second, all gone a second or two later, and the emitter with them.
TEST_F(Helpers, SparkleBurstScattersSpinningStarsRoundThePointForASecond) {
    const eng::Vec2 point{300, 400};
    setParticle(root.get(), point, false);
    createSprite(root.get(), "MS_play.png", point, 500, 1, 1);  // a popup put up afterwards
    auto* emitter = onlyEmitter();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->pictureName(), "star1.png");
    EXPECT_EQ(root->children().back().get(), emitter) << "the stars are drawn over the popup";

    wait(0.2f);
    const CapturingRenderer young = drawnQuads(*emitter);
    wait(0.6f);
    EXPECT_TRUE(emitter->isActive());
    const CapturingRenderer seen = drawnQuads(*emitter);
    ASSERT_GE(seen.quads(), 40u);
    EXPECT_EQ(seen.blend, eng::BlendFunc::additive());
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    int turned = 0;
    for (size_t q = 0; q < seen.quads(); ++q) {
        const eng::Vertex* v = &seen.vertices[q * 4];
        const eng::Vec2 c = seen.centre(q);
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
        turned += std::abs(v[1].y - v[0].y) > 0.5f;  // the bottom edge is not level
    }
    // Scattered over a square of about 100 points round the point, drifting only a little.
    EXPECT_GT(maxX - minX, 60);
    EXPECT_GT(maxY - minY, 60);
    EXPECT_GT(minX, point.x - 70);
    EXPECT_LT(maxX, point.x + 70);
    EXPECT_GT(minY, point.y - 70);
    EXPECT_LT(maxY, point.y + 70);
    EXPECT_GT(turned, int(seen.quads()) / 2) << "the stars spin";
    // They darken as they age; added onto the scene, black is nothing.
    wait(0.7f);
    EXPECT_FALSE(emitter->isActive());
    EXPECT_LT(meanRed(drawnQuads(*emitter)), meanRed(young) * 0.7f);
    const std::weak_ptr<eng::Node> held = emitter->weak_from_this();
    wait(0.7f);
    EXPECT_FALSE(held.expired()) << "stars born late in the first second still shine";
    wait(0.9f);  // the last stars, born at the end of the first second, live two at the most
    EXPECT_TRUE(held.expired()) << "a spent burst leaves its parent";
    EXPECT_TRUE(nodesOfClass("ParticleEmitter", root.get()).empty());
}

TEST_F(Helpers, SparkleNumbersCoverOneToFive) {
    std::vector<bool> seen(6, false);
    for (int i = 0; i < 60; ++i) {
        clearAudio();
        setParticle(root.get(), {0, 0}, false);
        std::string file = effectsPlayed().at(0);
        int n = std::stoi(file.substr(std::string("Sparkle_").size()));
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 5);
        seen[n] = true;
    }
    for (int n = 1; n <= 5; ++n) EXPECT_TRUE(seen[n]) << n;
}

// The celebration path as the rules draw it: n rounds of a left and a right point.
std::vector<eng::Vec2> expectedPath(uint32_t seed, float W, float H) {
    eng::seedRandom(seed);
    auto U = [] { return eng::random32() / 4294967296.0; };
    double cx = W / 2;
    int n = 5 + int(eng::random32() % 6);
    std::vector<eng::Vec2> path;
    for (int i = 0; i < n; ++i) {
        double lx = 50 + U() * (cx - 50), ly = 50 + U() * (H - 100);
        double rx = cx + U() * (cx - 50), ry = 50 + U() * (H - 100);
        path.push_back({float(lx), float(ly)});
        path.push_back({float(rx), float(ry)});
    }
    return path;
}

TEST_F(Helpers, CelebrationZigzagsThroughItsPathInFourSeconds) {
    const float W = designWidth(), H = designHeight();
    for (uint32_t seed : {1u, 7u, 99u, 2024u}) {
        auto path = expectedPath(seed, W, H);
        ASSERT_EQ(path.size() % 2, 0u);
        ASSERT_GE(path.size(), 10u);
        ASSERT_LE(path.size(), 20u);
        for (size_t i = 0; i < path.size(); ++i) {
            bool left = i % 2 == 0;
            EXPECT_GE(path[i].x, left ? 50 : W / 2);
            EXPECT_LT(path[i].x, left ? W / 2 : W - 50);
            EXPECT_GE(path[i].y, 50);
            EXPECT_LT(path[i].y, H - 50);
        }

        root->removeAllChildren();
        clearAudio();
        // The sound draws no random number; the path draws them all, in order.
        eng::seedRandom(seed);
        setParticle(root.get(), {1, 1}, true);
        EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"ViewDone.mp3"});
        createSprite(root.get(), "MS_play.png", {1, 1}, 500, 1, 1);  // a popup put up afterwards
        auto* emitter = onlyEmitter();
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(root->children().back().get(), emitter) << "the celebration is drawn over the popup";

        // Each segment takes an equal share of 4 s: stepping exactly one share at a time lands on
        // each point of the path in turn.
        const float share = 4.0f / float(path.size() - 1);
        for (size_t k = 0; k < path.size(); ++k) {
            EXPECT_NEAR(emitter->x(), path[k].x, 0.05) << "seed " << seed << " point " << k;
            EXPECT_NEAR(emitter->y(), path[k].y, 0.05) << "seed " << seed << " point " << k;
            if (k + 1 < path.size()) eng::Stage::shared().step(share);
        }
        EXPECT_EQ(emitter->numberOfRunningActions(), 0);
        EXPECT_FALSE(emitter->isActive()) << "it stops at the path's end";
        const std::weak_ptr<eng::Node> held = emitter->weak_from_this();
        wait(2.0f);  // a particle lives two seconds at the most
        EXPECT_TRUE(held.expired()) << "spent, it leaves its parent";
    }
}

// Held still, the celebration's particles fly out on every side of it.
TEST_F(Helpers, CelebrationThrowsParticlesOutAllRound) {
    setParticle(root.get(), {0, 0}, true);
    auto* emitter = onlyEmitter();
    ASSERT_NE(emitter, nullptr);
    emitter->stopAllActions();
    const eng::Vec2 at = emitter->position();
    wait(0.5f);
    const CapturingRenderer seen = drawnQuads(*emitter);
    bool left = false, right = false, above = false, below = false;
    for (size_t q = 0; q < seen.quads(); ++q) {
        const eng::Vec2 c = seen.centre(q);
        left = left || c.x < at.x - 20;
        right = right || c.x > at.x + 20;
        below = below || c.y < at.y - 20;
        above = above || c.y > at.y + 20;
    }
    EXPECT_TRUE(left && right && above && below) << seen.quads() << " particles";
}

TEST_F(Helpers, OnlyTheRingExchangeCelebratesWithPetals) {
    for (int level = 1; level <= 9; ++level) {
        root->removeAllChildren();
        whichLevel = level;
        setParticle(root.get(), {0, 0}, true);
        auto* emitter = onlyEmitter();
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(emitter->pictureName(), level == 8 ? "petal.png" : "star1.png") << "level " << level;

        // The sparkle burst is always stars.
        root->removeAllChildren();
        setParticle(root.get(), {0, 0}, false);
        emitter = onlyEmitter();
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(emitter->pictureName(), "star1.png") << "level " << level;
    }
}

TEST_F(Helpers, LandscapeCelebrationStaysInsideTheWideScreen) {
    launch(1024, 768, true);
    auto bare = eng::Scene::create();
    root = eng::Layer::create();
    bare->addChild(root);
    eng::Stage::shared().replaceScene(bare);
    step();
    auto path = expectedPath(5, 1024, 768);
    eng::seedRandom(5);
    setParticle(root.get(), {0, 0}, true);
    auto* emitter = onlyEmitter();
    ASSERT_NE(emitter, nullptr);
    EXPECT_NEAR(emitter->x(), path[0].x, 0.05);
    EXPECT_NEAR(emitter->y(), path[0].y, 0.05);
    EXPECT_LT(path[0].x, 512);
    EXPECT_GT(path[1].x, 512);
}

}  // namespace
