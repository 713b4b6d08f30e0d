// The desktop window's first size: 3:5, as large as about 90 % of the usable screen allows.
#include <gtest/gtest.h>

#include "engine/scene/stage.h"
#include "hosts/desktop/window_shape.h"

namespace {

TEST(WindowShape, TheGamesShapeAtNineTenthsOfTheUsableScreen) {
    struct Case {
        int usableW, usableH, w, h;
    } cases[] = {
        {1920, 1050, 567, 945},   // a landscape desktop: the height decides
        {1366, 736, 396, 660},    // a small laptop
        {3840, 2120, 1143, 1905},  // 4K
        {500, 1800, 450, 750},    // a screen turned on its side: the width decides
        {0, 0, 600, 1000},        // no screen known
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.usableW) + "x" + std::to_string(c.usableH));
        const WindowShape s = firstWindowShape(c.usableW, c.usableH);
        EXPECT_EQ(s.width, c.w);
        EXPECT_EQ(s.height, c.h);
        // The presentation frame fills it: no bands in the window as it opens.
        const eng::Rect f = eng::View::portraitFrame({float(s.width), float(s.height)});
        EXPECT_EQ(f.size, eng::Size(float(s.width), float(s.height)));
    }
}

}  // namespace
