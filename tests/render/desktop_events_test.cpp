// The desktop window's events as the game sees them: the mouse as the one touch (in design points,
// also on high-density screens), the back key on release, background and foreground once each.
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "hosts/desktop/desktop_events.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace eng;

// Feeds hand-made SDL events to a DesktopEvents and checks what reaches the game. SetUp puts a
// touch listener and a key listener on a running scene, and both append a line of text to seen in
// order of arrival. The mouse, key and window helpers each build one event and pass it to
// events.handle. Tests then call step before comparing seen, while flags such as background, quit
// and resized are read straight after the event.
class DesktopInput : public EngineTest {
protected:
    std::vector<std::string> seen;
    DesktopEvents events;

    void SetUp() override {
        EngineTest::SetUp();
        auto scene = runScene();
        auto touch = TouchListener::create();
        auto note = [this](const char* what, const Touch& t) {
            // The casts drop fractions, so the expected strings hold whole design points.
            seen.push_back(std::string(what) + " " + std::to_string(int(t.location.x)) + "," +
                           std::to_string(int(t.location.y)));
        };
        touch->onBegan = [note](const Touch& t) {
            note("began", t);
            return true;
        };
        touch->onMoved = [note](const Touch& t) { note("moved", t); };
        touch->onEnded = [note](const Touch& t) { note("ended", t); };
        touch->onCancelled = [note](const Touch& t) { note("cancelled", t); };
        scene->addTouchListener(touch);
        auto keys = KeyListener::create();
        // Keys other than Back are recorded too, so one that slips through breaks the comparison
        // instead of going unnoticed.
        keys->onReleased = [this](KeyCode k) { seen.push_back(k == KeyCode::Back ? "back" : "other key"); };
        scene->addKeyListener(keys);
        step();
    }

    void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union: only the member that belongs to the type may be filled, and for
        // motion the button argument is ignored.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        events.handle(e);
    }
    void key(Uint32 type, SDL_Keycode k, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.repeat = repeat;
        events.handle(e);
    }
    void window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        events.handle(e);
    }
};

TEST_F(DesktopInput, LeftMouseIsTheOneTouchInDesignPoints) {
    // The window is 768 x 1024 pixels: y turns round, nothing else changes.
    mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    // A second button pressed during the touch must neither start another nor move the first.
    mouse(SDL_MOUSEBUTTONDOWN, 300, 300, SDL_BUTTON_RIGHT);
    mouse(SDL_MOUSEMOTION, 110, 220);
    step();
    // The right button's release must not end the touch, so the end is expected at 130,250 and not
    // at 120,240.
    mouse(SDL_MOUSEBUTTONUP, 120, 240, SDL_BUTTON_RIGHT);
    mouse(SDL_MOUSEBUTTONUP, 130, 250);
    mouse(SDL_MOUSEMOTION, 500, 500);  // after the lift: nothing
    step();
    // SDL counts y down from the top and the game up from the bottom: 1024 - 200 = 824, 1024 - 220
    // = 804, 1024 - 250 = 774.
    EXPECT_EQ(seen, (std::vector<std::string>{"began 100,824", "moved 110,804", "ended 130,774"}));
}

TEST_F(DesktopInput, HighDensityWindowsScaleMouseUnitsToPixels) {
    Stage::shared().view()->setWindowSize({1536, 2048});
    events.pixelsPerUnitX = events.pixelsPerUnitY = 2;
    mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    mouse(SDL_MOUSEBUTTONUP, 100, 200);
    step();
    // Mouse 100,200 is pixel 200,400 of 1536 x 2048; turned round, y is 1648, and at two pixels a
    // point that gives 100,824, the same as in the smaller window.
    EXPECT_EQ(seen, (std::vector<std::string>{"began 100,824", "ended 100,824"}));
}

TEST_F(DesktopInput, EscapeAndBackspaceAreTheBackKeyOnRelease) {
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    step();
    // The press alone must give nothing, since the listener hears releases.
    EXPECT_TRUE(seen.empty());
    key(SDL_KEYUP, SDLK_ESCAPE);
    key(SDL_KEYUP, SDLK_BACKSPACE);
    key(SDL_KEYUP, SDLK_a);
    step();
    EXPECT_EQ(seen, (std::vector<std::string>{"back", "back"}));
}

// Another window taking the focus leaves the game in sight: it plays on.
TEST_F(DesktopInput, LosingFocusIsNotTheBackground) {
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(events.background);
    mouse(SDL_MOUSEBUTTONDOWN, 10, 24);
    step();
    EXPECT_EQ(seen, std::vector<std::string>{"began 10,1000"});
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(events.background);
}

TEST_F(DesktopInput, MinimisingOrHidingGoesToTheBackgroundOnceAndCancelsTheTouch) {
    for (const auto away : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN}) {
        SCOPED_TRACE(int(away));
        // Both passes share one fixture, so the first one's lines must go before the size is
        // checked.
        seen.clear();
        mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
        step();
        window(away);
        // The repeated event must not cancel twice; the size of 2 below proves it.
        window(away);
        EXPECT_TRUE(events.background);
        EXPECT_FALSE(events.mouseDown);
        // Clicks while in the background do not touch.
        mouse(SDL_MOUSEBUTTONUP, 100, 200);
        mouse(SDL_MOUSEBUTTONDOWN, 50, 50);
        step();
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0], "began 100,824");
        // Finding the word at index 0 is a prefix test, which leaves the cancelled touch's
        // position open.
        EXPECT_EQ(seen[1].rfind("cancelled", 0), 0u) << seen[1];
        window(away == SDL_WINDOWEVENT_HIDDEN ? SDL_WINDOWEVENT_SHOWN : SDL_WINDOWEVENT_RESTORED);
        EXPECT_FALSE(events.background);
        mouse(SDL_MOUSEBUTTONDOWN, 10, 24);
        step();
        EXPECT_EQ(seen.back(), "began 10,1000");
        // Lifts the button so that the next pass starts with no touch under way.
        mouse(SDL_MOUSEBUTTONUP, 10, 24);
        step();
    }
}

TEST_F(DesktopInput, F11AsksForFullScreenOncePerPress) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F11;
    events.handle(e);
    EXPECT_TRUE(events.toggleFullscreen);
    // Cleared by hand, or the check after the repeat would still see the first press's request.
    events.toggleFullscreen = false;
    e.key.repeat = 1;  // held down: no second switch
    events.handle(e);
    EXPECT_FALSE(events.toggleFullscreen);
    step();
    EXPECT_TRUE(seen.empty()) << "not a key the game sees";
}

TEST_F(DesktopInput, ClosingAndResizingAreReported) {
    window(SDL_WINDOWEVENT_SIZE_CHANGED);
    EXPECT_TRUE(events.resized);
    EXPECT_FALSE(events.quit);
    window(SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(events.quit);
}

}  // namespace
