#include "screens/splash_screen.h"

#include "app/game_state.h"
#include "app/helpers.h"
#include "engine/base/registry.h"
#include "engine/scene/stage.h"
#include "screens/main_screen.h"

ENG_REGISTER_SCENE(SplashScreen);

bool SplashScreen::init() {
    squeezeForTallScreen(this);
    createSprite(this, "splash-screen.png", screenCenter(), 0, 1, 1)->setName("splash");
    scheduleOnce([] { eng::Stage::shared().replaceScene(MainScreen::createScene()); }, 2.0f, "showMainScreen");
    return true;
}
