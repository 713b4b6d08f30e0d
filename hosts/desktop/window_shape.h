#pragma once
// The desktop window's first size: the game's own shape, 3:5, as large as fits about 90 % of the
// screen's usable height (and width). The presentation frame then fills it with no bands; any
// later size the player gives the window is the frame's business.
struct WindowShape {
    int width, height;
};

constexpr float kWindowShareOfScreen = 0.9f;
constexpr WindowShape kWindowWithoutScreen{600, 1000};

// usableWidth and usableHeight: the display's usable area (0 when unknown).
WindowShape firstWindowShape(int usableWidth, int usableHeight);
