#pragma once
// The launch the platform runs, the one way every host and harness starts the game, in this
// order: the start hook makes the one application object; the application sets its surface
// attributes; the host makes its surface with them (a window and its context, the page's WebGL
// context, the renderer); the window's size goes to the stage's view; launch finishes (design
// area, launch state, music, the first scene). Hosts differ only in what they pass.
#include <functional>
#include <memory>
#include <optional>

#include "engine/base/geometry.h"
#include "engine/base/view.h"

struct LaunchPlan {
    // The stage's view from now on. Without one the stage keeps the view it has, or gets one.
    std::unique_ptr<eng::View> view;
    // The window's size in pixels, when no surface is made here.
    eng::Size window{768, 1024};
    // Makes the host's surface with the attributes the game asked for and returns the drawable's
    // size in pixels, or nothing when it cannot be made. Hosts whose renderer is set already
    // (headless, tests, benchmarks) leave it empty.
    std::function<std::optional<eng::Size>(const eng::ContextAttributes&)> makeSurface;
};

enum class LaunchResult { Launched, NoApplication, NoSurface, NotFinished };

LaunchResult launchGame(LaunchPlan plan);
// "launched", "the game made no application object", ...: for the host's own message.
const char* describeLaunch(LaunchResult result);
