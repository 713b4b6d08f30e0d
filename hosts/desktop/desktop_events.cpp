/*
 * Turns each SDL event into either a call on the shared stage's input or a flag for the host.
 * Touches and the back key are passed on inside handle(), while quit, resized and toggleFullscreen
 * are only raised there; the host's loop clears the last two once it has acted on them. mouseDown
 * and background carry over from one event to the next, so events must be fed in the order they
 * happened.
 */
#include "hosts/desktop/desktop_events.h"

#include "engine/input/input.h"
#include "engine/scene/stage.h"
#include "hosts/host_common.h"

namespace {

bool isBackKey(SDL_Keycode k) { return k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK; }

}  // namespace

void DesktopEvents::handle(const SDL_Event& e) {
    eng::InputDispatcher& input = eng::Stage::shared().input();
    // Mouse positions come in window units, touches go out in drawable pixels: at 1.5 pixels per
    // unit, x 100 becomes 150.
    auto pixels = [this](int x, int y) { return eng::Vec2{float(x) * pixelsPerUnitX, float(y) * pixelsPerUnitY}; };
    auto toBackground = [&] {
        // Hidden and minimised can both arrive for one window; only the first counts, so
        // enterBackground() and enterForeground() strictly alternate.
        if (background) return;
        background = true;
        if (mouseDown) {
            mouseDown = false;
            SDL_CaptureMouse(SDL_FALSE);
        }
        enterBackground();
    };
    auto toForeground = [&] {
        if (!background) return;
        background = false;
        enterForeground();
    };

    switch (e.type) {
        case SDL_QUIT: quit = true; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: resized = true; break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: toBackground(); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN: toForeground(); break;
                case SDL_WINDOWEVENT_CLOSE: quit = true; break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !mouseDown && !background) {
                mouseDown = true;
                // Keep the drag's end even when it leaves the window.
                SDL_CaptureMouse(SDL_TRUE);
                input.touchDown(pixels(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown) input.touchMove(pixels(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            // Only a press that was taken gets a release: one made in the background, or dropped
            // on the way there, ends here.
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                mouseDown = false;
                SDL_CaptureMouse(SDL_FALSE);
                input.touchUp(pixels(e.button.x, e.button.y));
            }
            break;
        case SDL_KEYDOWN:
            // A held key repeats its down event; the game gets one press.
            if (isBackKey(e.key.keysym.sym) && !e.key.repeat) input.keyPressed(eng::KeyCode::Back);
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) toggleFullscreen = true;
            break;
        case SDL_KEYUP:
            if (isBackKey(e.key.keysym.sym)) input.keyReleased(eng::KeyCode::Back);
            break;
        default: break;
    }
}
