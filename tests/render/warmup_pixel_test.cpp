// The GL warm-up: each row of its table draws the state it names, a row at a time within a
// budget, again after a lost context; a state drawn outside the table is named.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "engine/render/gl/gl_backend.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/gl_warmup.h"
#include "engine/render/texture.h"
#include "tests/render/pixel_support.h"

namespace {

using namespace eng;

constexpr double kAll = std::numeric_limits<double>::infinity();

// A renderer of its own: the warm-up's progress belongs to one context.
std::unique_ptr<GLRenderer> freshGL() {
    auto r = pixels::headlessGL(64, 64);
    return std::unique_ptr<GLRenderer>(static_cast<GLRenderer*>(r.release()));
}

bool has(const std::vector<DrawState>& v, const DrawState& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

TEST(WarmUp, EachRowDrawsTheStateItNames) {
    auto gl = freshGL();
    ASSERT_NE(gl, nullptr) << pixels::noGL();
    ASSERT_TRUE(gl->warmUp(kAll));
    const auto rows = warmStates();
    // The renderer's own record of what it drew: the rows, and nothing else.
    EXPECT_EQ(gl->statesWarmed().size(), rows.size());
    for (const DrawState& s : rows) EXPECT_TRUE(has(gl->statesWarmed(), s)) << s.name();
    // Nothing drawn in play yet.
    EXPECT_TRUE(gl->statesNotWarmed().empty());
}

TEST(WarmUp, OneRowACallWhenTheBudgetIsSpent) {
    auto gl = freshGL();
    ASSERT_NE(gl, nullptr) << pixels::noGL();
    const size_t rows = warmStates().size();
    for (size_t i = 1; i < rows; ++i) {
        EXPECT_FALSE(gl->warmUp(0)) << "call " << i;
        EXPECT_EQ(gl->statesWarmed().size(), i);
    }
    EXPECT_TRUE(gl->warmUp(0));
    EXPECT_EQ(gl->statesWarmed().size(), rows);
    EXPECT_TRUE(gl->warmUp(0)) << "done stays done";
}

TEST(WarmUp, WhatIsLeftFinishesInOneCall) {
    auto gl = freshGL();
    ASSERT_NE(gl, nullptr) << pixels::noGL();
    EXPECT_FALSE(gl->warmUp(0));
    EXPECT_TRUE(gl->warmUp(kAll));
    EXPECT_EQ(gl->statesWarmed().size(), warmStates().size());
}

// Draws one quad of the picture into a canvas with the blend.
void drawIntoCanvas(Renderer& r, const std::shared_ptr<Texture>& canvas, const std::shared_ptr<Texture>& picture,
                    BlendFunc blend) {
    Vertex quad[4];
    makeQuad(quad, Affine::identity(), picture->size(), false, false, {255, 255, 255}, 255);
    r.beginTarget(*canvas);
    r.drawQuads(picture.get(), blend, quad, 1);
    r.endTarget();
}

std::shared_ptr<Texture> picture(int w, int h) {
    Image img{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 255)};
    return std::make_shared<Texture>(std::move(img), "test");
}

TEST(WarmUp, AStateOutsideTheTableIsNamed) {
    auto gl = freshGL();
    ASSERT_NE(gl, nullptr) << pixels::noGL();
    ASSERT_TRUE(gl->warmUp(kAll));
    auto canvas = std::make_shared<Texture>(Image{16, 16, {}}, "canvas");
    // The erase with an odd-sized picture is in the table: nothing to say.
    drawIntoCanvas(*gl, canvas, picture(5, 7), BlendFunc::erase());
    EXPECT_TRUE(gl->statesNotWarmed().empty());
    // A blend the game does not use: named, once.
    const BlendFunc multiply{BlendFactor::DstColor, BlendFactor::Zero};
    drawIntoCanvas(*gl, canvas, picture(5, 7), multiply);
    drawIntoCanvas(*gl, canvas, picture(9, 3), multiply);
    const auto missed = gl->statesNotWarmed();
    ASSERT_EQ(missed.size(), 1u);
    EXPECT_EQ(missed[0], "canvas draw, blend dst-color zero, texture of odd width and height");
}

TEST(WarmUp, ALostContextWarmsAgainAtOnce) {
    auto gl = freshGL();
    ASSERT_NE(gl, nullptr) << pixels::noGL();
    ASSERT_TRUE(gl->warmUp(kAll));
    ASSERT_TRUE(eng::replaceHeadlessContext(*gl));  // lost for real: the context destroyed, a new one made
    EXPECT_TRUE(gl->statesWarmed().empty()) << "the driver's code went with the context";
    // The first frame after the loss builds everything again, warm-up included: no splash runs then.
    WindowFrame f;
    f.design = f.window = {64, 64};
    f.frame = Rect(0, 0, 64, 64);
    gl->beginFrame(f);
    gl->endFrame();
    EXPECT_EQ(gl->statesWarmed().size(), warmStates().size());
    EXPECT_TRUE(gl->warmUp(0));
}

TEST(WarmUp, SidesFollowPowersOfTwo) {
    using S = DrawState::Sides;
    struct Case {
        int w, h;
        S want;
    } cases[] = {{1, 1, S::Pot}, {1024, 512, S::Pot}, {768, 1024, S::NpotWidth}, {1024, 768, S::NpotHeight},
                 {1723, 997, S::Npot}};
    for (const Case& c : cases) EXPECT_EQ(DrawState::sidesOf(c.w, c.h), c.want) << c.w << "x" << c.h;
}

}  // namespace
