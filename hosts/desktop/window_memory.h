#pragma once
// The window as the player left it, for the next launch: its size (as a window, not full screen)
// and whether it was full screen, in "window.txt" in the data folder, a store of its own beside the
// game's settings. The first size of a launch: --size, else the remembered one, else the game's
// shape; whichever, fitted to the screen's usable area keeping its proportions.
#include <string>

#include "hosts/desktop/window_shape.h"

struct RememberedWindow {
    int width = 0, height = 0;  // 0: none remembered
    bool fullscreen = false;
};

RememberedWindow loadWindowMemory(const std::string& path);
// False (logged) when it could not be written.
bool saveWindowMemory(const std::string& path, const RememberedWindow& window);

// A size no larger than the usable area (0 when unknown: as it is), proportions kept.
WindowShape fitToScreen(WindowShape wanted, int usableWidth, int usableHeight);
