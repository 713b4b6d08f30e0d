#include "screens/splash_screen.h"

#include <limits>

#include "app/game_state.h"
#include "app/helpers.h"
#include "app/pack_gate.h"
#include "engine/base/registry.h"
#include "engine/render/renderer.h"
#include "engine/scene/stage.h"
#include "screens/main_screen.h"

namespace {
void finishWarmUp() {
    if (eng::Renderer* r = eng::Stage::shared().renderer()) r->warmUp(std::numeric_limits<double>::infinity());
}
std::vector<std::string> splashPictures() { return {"splash-screen.png"}; }
}  // namespace

ENG_REGISTER_SCENE(SplashScreen, {.next = "MainScreen", .pictures = splashPictures});

bool SplashScreen::init() {
    squeezeForTallScreen(this);
    createSprite(this, "splash-screen.png", screenCenter(), 0, 1, 1)->setName("splash");
    // Updates start the frame after this timer fires: the first frame shows the picture at once.
    scheduleOnce([this] { scheduleUpdate(); }, 0, "warmUp");
    scheduleOnce(
        [] {
            finishWarmUp();
            changeScene("MainScreen", 0);
        },
        2.0f, "showMainScreen");
    return true;
}

void SplashScreen::update(float) {
    eng::Renderer* r = eng::Stage::shared().renderer();
    if (!r || r->warmUp(kWarmUpStepMs)) unscheduleUpdate();
}

void SplashScreen::onExit() {
    // Replaced before its two seconds were up (a script's go): nothing may be left for play.
    finishWarmUp();
    eng::Layer::onExit();
}
