// The strokes lie on the hair they make: at every guide step of every style, at least 4 of the
// guide's 5 check points lie on opaque pixels of the hair picture shown while it is traced, or of
// the style's next picture (the hair that stroke brings). The scene places the guide and the
// pictures; the pixels are the generated assets.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "tests/hair/hair_fixture.h"

namespace {

// Alpha from which a pixel counts as hair a child would see, not a soft edge.
constexpr int kOpaque = 200;
constexpr int kNeeded = 4;

bool opaqueAt(const eng::Sprite& picture, eng::Vec2 scenePoint) {
    const eng::Vec2 p = picture.localToParent().inverse().apply(scenePoint);
    const eng::Image& img = picture.texture()->image();
    const int x = int(std::floor(p.x)), yUp = int(std::floor(p.y));
    if (x < 0 || yUp < 0 || x >= img.width || yUp >= img.height) return false;
    const int row = img.height - 1 - yUp;
    return img.rgba[(size_t(row) * img.width + x) * 4 + 3] >= kOpaque;
}

std::string stepPicture(int style, int n) {
    char name[64];
    std::snprintf(name, sizeof name, "HD_HairStep_%d_%d.png", n == 1 ? 1 : style, n);
    return name;
}

class HairFit : public HairFixture, public ::testing::WithParamInterface<int> {};

TEST_P(HairFit, EveryGuideLiesOnTheHairItMakes) {
    const int style = GetParam();
    chooseAndConfirm(style);
    const auto table = hairStepTable(style);
    std::ostringstream counts;
    int tooFew = 0, guideSteps = 0;
    for (int step = 1; step <= int(table.size()); ++step) {
        ASSERT_EQ(hair().currentStep, step);
        const HairStepRow& row = table[step - 1];
        if (row.kind != HairStepKind::Guide) break;
        ASSERT_EQ(shownGuide(), row.guide);
        const eng::Sprite& shown = *hair().hairPicture;
        ASSERT_FALSE(shown.texture()->image().empty()) << shown.picture();
        // The next picture stands where the hair sprite would show it: same position, anchor and
        // scale, its own size.
        auto next = eng::Sprite::create(stepPicture(style, shown.tag() + 1));
        ASSERT_FALSE(next->texture()->image().empty()) << next->picture();
        next->setPosition(shown.position());
        next->setAnchor(shown.anchor());
        next->setScale(shown.scaleX(), shown.scaleY());
        int on = 0;
        for (eng::Vec2 p : checkPoints(row.guide)) on += opaqueAt(shown, p) || opaqueAt(*next, p) ? 1 : 0;
        counts << " " << step << ":" << on;
        ++guideSteps;
        if (on < kNeeded) {
            ++tooFew;
            ADD_FAILURE() << "style " << style << " step " << step << ": " << on << " of 5 check points on "
                          << shown.picture() << " or " << next->picture();
        }
        hair().setTool();
    }
    std::printf("style %d, check points on hair by step:%s (%d of %d steps under %d)\n", style,
                counts.str().c_str(), tooFew, guideSteps, kNeeded);
}

INSTANTIATE_TEST_SUITE_P(HairDesign, HairFit, ::testing::Values(1, 2, 3, 4, 5),
                         [](const auto& info) { return "Style" + std::to_string(info.param); });

}  // namespace
