// The window's size and full screen kept for the next launch, and a size fitted to the screen.
#include <gtest/gtest.h>

#include <fstream>

#include "hosts/desktop/window_memory.h"
#include "tests/support/engine_fixture.h"

namespace {

class WindowMemory : public EngineTest {};

TEST_F(WindowMemory, ASizeLargerThanTheScreenIsFittedKeepingItsShape) {
    struct Case {
        WindowShape wanted;
        int usableW, usableH;
        WindowShape want;
    } cases[] = {
        {{600, 1000}, 1280, 1024, {600, 1000}},       // fits: as it is
        {{16384, 16384}, 1280, 1024, {1024, 1024}},   // square on a wide screen
        {{600, 2000}, 1920, 1000, {300, 1000}},       // too tall
        {{3000, 500}, 1500, 1000, {1500, 250}},       // too wide
        {{800, 1200}, 0, 0, {800, 1200}},             // no screen known
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wanted.width) + "x" + std::to_string(c.wanted.height));
        const WindowShape got = fitToScreen(c.wanted, c.usableW, c.usableH);
        EXPECT_EQ(got.width, c.want.width);
        EXPECT_EQ(got.height, c.want.height);
    }
}

TEST_F(WindowMemory, SizeAndFullScreenComeBackAndDamageIsForgotten) {
    const std::string file = tempDir + "window.txt";
    EXPECT_EQ(loadWindowMemory(file).width, 0) << "nothing remembered yet";
    ASSERT_TRUE(saveWindowMemory(file, {450, 750, true}));
    RememberedWindow w = loadWindowMemory(file);
    EXPECT_EQ(w.width, 450);
    EXPECT_EQ(w.height, 750);
    EXPECT_TRUE(w.fullscreen);
    // Left full screen without a window size of its own: the size from before stays.
    ASSERT_TRUE(saveWindowMemory(file, {0, 0, false}));
    w = loadWindowMemory(file);
    EXPECT_EQ(w.width, 450);
    EXPECT_FALSE(w.fullscreen);
    for (const char* damaged : {"mandapora-settings 1\nf width -3\nf height 700\n",
                                "mandapora-settings 1\nf width 1e9\nf height 700\n", "rubbish"}) {
        SCOPED_TRACE(damaged);
        std::ofstream(file, std::ios::trunc) << damaged;
        w = loadWindowMemory(file);
        EXPECT_EQ(w.width, 0);
        EXPECT_EQ(w.height, 0);
    }
}

}  // namespace
