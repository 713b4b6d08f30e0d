/*
 * Goes through the launch steps in order and stops at the first that fails, returning which one it
 * was; describeLaunch turns that result into text.
 */
#include "app/launch.h"

#include "engine/base/application.h"
#include "engine/scene/stage.h"

LaunchResult launchGame(LaunchPlan plan) {
    mandapora_app_init(nullptr);
    eng::Application* app = eng::Application::instance();
    if (!app) return LaunchResult::NoApplication;
    // Must run before makeSurface, which is handed the attributes set here.
    app->initGLContextAttrs();
    eng::Size window = plan.window;
    if (plan.makeSurface) {
        const std::optional<eng::Size> drawable = plan.makeSurface(eng::View::contextAttributes());
        if (!drawable) return LaunchResult::NoSurface;
        window = *drawable;
    }
    auto& stage = eng::Stage::shared();
    // The view moves out of the plan. A launch without one keeps a view the stage already has, and
    // the size below goes to whichever view ends up there.
    if (plan.view)
        stage.setView(std::move(plan.view));
    else if (!stage.view())
        stage.setView(std::make_unique<eng::View>("mandapora"));
    stage.view()->setWindowSize(window);
    return app->applicationDidFinishLaunching() ? LaunchResult::Launched : LaunchResult::NotFinished;
}

const char* describeLaunch(LaunchResult result) {
    switch (result) {
        case LaunchResult::Launched: return "launched";
        case LaunchResult::NoApplication: return "the game made no application object";
        case LaunchResult::NoSurface: return "no surface could be made";
        case LaunchResult::NotFinished: return "the game did not finish launching";
    }
    return "?";
}
