#pragma once
// How window events become the game's input and life cycle: the mouse is the one touch, Escape
// and Backspace the back key, a window hidden or minimised the background (one that merely lost
// the focus is still seen, and plays on), F11 full screen. Kept apart from the window so that
// tests can feed it events.
#include <SDL.h>

struct DesktopEvents {
    // Drawable pixels per window unit (above 1 on high-density screens).
    float pixelsPerUnitX = 1, pixelsPerUnitY = 1;
    bool background = false;
    bool mouseDown = false;
    bool quit = false;
    // The drawable size changed; the host reads it again.
    bool resized = false;
    // F11 was pressed: the host switches full screen on or off.
    bool toggleFullscreen = false;

    void handle(const SDL_Event& e);
};
