// The window a person plays in: SDL2 with a GLES 2 context, the mouse as the one touch, Escape
// and Backspace as the back key, a hidden or minimised window as going to the background. It
// opens as the player left it (size and full screen), else in the game's 3:5 shape, never larger
// than the screen; it can be resized, maximised and made full screen (F11) at any time, and the
// presentation frame follows its size. It names itself to the desktop and the sound server as
// "Mandapora" and lets the screensaver run. Quitting (the window closed, the exit popup, SIGTERM)
// hides it at once, then finishes every save asked for before the process ends.
#include "hosts/desktop/desktop_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/launch.h"
#include "engine/audio/audio.h"
#include "engine/audio/sdl/sdl_audio.h"
#include "engine/base/log.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/scene/stage.h"
#include "engine/base/files.h"
#include "engine/render/image.h"
#include "engine/render/png/png_codec.h"
#include "hosts/desktop/desktop_events.h"
#include "hosts/desktop/finish_work.h"
#include "hosts/desktop/notifier.h"
#include "hosts/desktop/window_memory.h"
#include "hosts/desktop/window_shape.h"

namespace {

using namespace eng;

// The one picture every launch shows first: a folder without it holds no game.
constexpr const char* kFirstPicture = "splash-screen.png";
constexpr const char* kWindowMemory = "window.txt";

// The window's first size: --size, else as it was left, else the game's shape; fitted to the
// screen.
void initialSize(const HostOptions& options, const RememberedWindow& remembered, int& w, int& h) {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
    WindowShape wanted = firstWindowShape(usable.w, usable.h);
    if (options.sizeGiven)
        wanted = {options.width, options.height};
    else if (remembered.width > 0)
        wanted = {remembered.width, remembered.height};
    const WindowShape fitted = fitToScreen(wanted, usable.w, usable.h);
    if (options.sizeGiven && (fitted.width != wanted.width || fitted.height != wanted.height))
        log("Desktop: --size %dx%d is larger than the screen's usable %dx%d; the window opens at %dx%d", wanted.width,
            wanted.height, usable.w, usable.h, fitted.width, fitted.height);
    w = fitted.width;
    h = fitted.height;
}

// The display the environment names, as a person would look for it.
std::string namedDisplay() {
    std::string named;
    for (const char* var : {"WAYLAND_DISPLAY", "DISPLAY"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        if (!named.empty()) named += " or ";
        named += std::string(v) + " (" + var + ")";
    }
    return named;
}

// The icon the window manager shows, from the generated pictures; without it the window goes on.
void setWindowIcon(SDL_Window* window) {
    constexpr const char* kIcon = "mandapora-icon-128.png";
    // Straight from the codec: SDL wants straight alpha, not the premultiplied pixels of Image.
    std::vector<uint8_t> bytes, rgba;
    int w = 0, h = 0;
    std::string error = "cannot be read";
    if (!Files::readFile(Files::assetPath(kIcon), bytes, size_t(kMaxImageFileBytes)) ||
        !png::decode(bytes, w, h, rgba, error)) {
        log("Desktop: no window icon (%s: %s)", kIcon, error.c_str());
        return;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch), &rgba[size_t(y) * size_t(w) * 4],
                    size_t(w) * 4);
    SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
}

struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~Window() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }
};

}  // namespace

int runDesktopHost(const HostOptions& options) {
    // A window nobody can see is no use: without a display, stop at once and say so.
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "mandapora: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                             "--headless --script FILE runs without one\n");
        return 1;
    }
    // GLES through EGL, where Mesa and real drivers alike offer it.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The name the desktop and the sound server show for the game and its sound.
    SDL_SetHint(SDL_HINT_APP_NAME, "Mandapora");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Mandapora");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Mandapora");
    // A child's game is not a video player: the screensaver and power saving go on as set.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Only the displays the environment names: a display that cannot be opened is then an error
    // that says so, not a window drawn where nobody sees it.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!asked || !*asked) SDL_SetHint(SDL_HINT_VIDEODRIVER, set("WAYLAND_DISPLAY") ? "wayland,x11" : "x11");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "mandapora: cannot open the display %s: %s\n", namedDisplay().c_str(), SDL_GetError());
        return 1;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        std::fprintf(stderr, "mandapora: SDL's %s video driver shows no window; --headless --script FILE runs without one\n",
                     driver);
        SDL_Quit();
        return 1;
    }
    if (!prepareEngine(options, notifier::announce)) {
        SDL_Quit();
        return 1;
    }
    // A black window of placeholders tells a person nothing.
    if (!Files::exists(Files::assetPath(kFirstPicture))) {
        std::fprintf(stderr,
                     "mandapora: the asset folder %s holds none of the game's pictures (no %s); make them with "
                     "`bash tools/setup.sh build` in the source tree (or `cmake --build BUILD --target assets`), "
                     "or pass --assets DIR\n",
                     Files::assetDir().c_str(), kFirstPicture);
        SDL_Quit();
        return 1;
    }
    // Nothing here reads the log back, and every touch adds a line: keep only the last few.
    setLogHistoryLimit(1000);

    const std::string memoryFile = Files::writableFile(kWindowMemory);
    const RememberedWindow remembered = loadWindowMemory(memoryFile);
    // The size to remember: the window's own, not the screen it fills in full screen.
    RememberedWindow left = remembered;
    bool finished = true;
    {
        Window win;
        std::unique_ptr<Renderer> renderer;
        bool vsync = false;
        Stage& stage = Stage::shared();
        LaunchPlan plan;
        plan.makeSurface = [&](const ContextAttributes& attrs) -> std::optional<Size> {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.red);
            SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.green);
            SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blue);
            SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alpha);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depth);
            SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencil);

            int w = 0, h = 0;
            initialSize(options, remembered, w, h);
            Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
            if (options.fullscreen || remembered.fullscreen) {
                flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
            } else {
                left.width = w;
                left.height = h;
            }
            win.window = SDL_CreateWindow("Mandapora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
            if (!win.window && (attrs.depth > 0 || attrs.stencil > 0)) {
                // Drawing is flat 2D: a surface without depth or stencil does just as well.
                log("Desktop: no surface with depth %d and stencil %d (%s); trying without", attrs.depth,
                    attrs.stencil, SDL_GetError());
                SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
                SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
                win.window = SDL_CreateWindow("Mandapora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
            }
            if (!win.window) {
                std::fprintf(stderr, "mandapora: cannot open a %dx%d window: %s\n", w, h, SDL_GetError());
                SDL_Quit();
                return std::nullopt;
            }
            win.context = SDL_GL_CreateContext(win.window);
            if (!win.context) {
                std::fprintf(stderr, "mandapora: cannot make an OpenGL ES 2 context: %s\n", SDL_GetError());
                return std::nullopt;
            }
            SDL_GL_MakeCurrent(win.window, win.context);
            setWindowIcon(win.window);
            // Small enough for any screen, large enough to hit a button.
            SDL_SetWindowMinimumSize(win.window, 180, 300);
            if (SDL_GL_SetSwapInterval(1) != 0) log("Desktop: no vsync (%s); frames are paced by a timer", SDL_GetError());
            vsync = SDL_GL_GetSwapInterval() != 0;

            renderer = createGLRenderer();
            if (!renderer) {
                log("Desktop: the renderer could not be built; see the GL lines above");
                return std::nullopt;
            }
            if (auto sound = createSDLAudio()) {
                setAudio(std::move(sound));
            } else {
                log("Desktop: no sound device, sounds are recorded instead of played");
                setAudio(std::make_unique<RecordingAudio>());
            }
            stage.setRenderer(renderer.get());
            int dw = w, dh = h;
            SDL_GL_GetDrawableSize(win.window, &dw, &dh);
            return Size{float(dw), float(dh)};
        };
        switch (launchGame(std::move(plan))) {
            case LaunchResult::Launched: break;
            case LaunchResult::NoApplication:
                log("Desktop: the game made no application object");
                SDL_Quit();
                return 1;
            case LaunchResult::NoSurface: return 1;  // said where it failed
            case LaunchResult::NotFinished:
                log("Desktop: the game did not finish launching");
                stage.setRenderer(nullptr);
                stage.reset();
                return 1;
        }

        DesktopEvents events;
        auto measure = [&] {
            int ww = 1, wh = 1, dw = 1, dh = 1;
            SDL_GetWindowSize(win.window, &ww, &wh);
            if (!(SDL_GetWindowFlags(win.window) & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))) {
                left.width = ww;
                left.height = wh;
            }
            SDL_GL_GetDrawableSize(win.window, &dw, &dh);
            events.pixelsPerUnitX = float(dw) / float(std::max(1, ww));
            events.pixelsPerUnitY = float(dh) / float(std::max(1, wh));
            stage.view()->setWindowSize({float(dw), float(dh)});
        };
        measure();

        Uint64 freq = SDL_GetPerformanceFrequency();
        Uint64 last = SDL_GetPerformanceCounter();
        while (!stage.hasEnded()) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                events.handle(e);
                if (events.toggleFullscreen) {
                    events.toggleFullscreen = false;
                    const bool full = SDL_GetWindowFlags(win.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                    if (SDL_SetWindowFullscreen(win.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
                        log("Desktop: full screen cannot be switched: %s", SDL_GetError());
                    events.resized = true;
                }
                // The frame follows the new size from the next frame on.
                if (events.resized) {
                    events.resized = false;
                    measure();
                }
            }
            if (events.quit) break;

            Uint64 now = SDL_GetPerformanceCounter();
            double dt = double(now - last) / double(freq);
            last = now;
            // A stall (dragging the window, a debugger) must not fast-forward the game.
            stage.step(float(std::clamp(dt, 0.0, 0.1)));

            if (stage.isPaused()) {
                // Nothing was drawn: keep what the window shows and wait for the next event.
                SDL_WaitEventTimeout(nullptr, 100);
                last = SDL_GetPerformanceCounter();
                continue;
            }
            SDL_GL_SwapWindow(win.window);
            if (!vsync) {
                double spent = double(SDL_GetPerformanceCounter() - now) / double(freq);
                double wait = stage.animationInterval() - spent;
                if (wait > 0) SDL_Delay(Uint32(wait * 1000));
            }
        }

        left.fullscreen = SDL_GetWindowFlags(win.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (!saveWindowMemory(memoryFile, left)) log("Desktop: the window's size is not remembered for the next launch");
        // The player sees the game go at once; what it was asked to save is finished behind it.
        SDL_HideWindow(win.window);
        setAudio(std::make_unique<RecordingAudio>());
        finished = desktop::finishPendingWork(std::chrono::steady_clock::now() + desktop::kFinishBound);

        // Scenes go before the renderer that holds their pictures, and both before the context.
        stage.setRenderer(nullptr);
        stage.reset();
        renderer.reset();
    }
    SDL_Quit();
    if (!finished) {
        // A write that hangs (a dead network folder) must not keep a closed game alive; a file it
        // was writing is left whole or not at all.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}
