/*
 * Shows a quiet closing page whose one control is a breathing play button. init places the
 * sprites, starts the breathing and adds the touch listener. A press on the button goes through
 * touchBegan, which starts the music again and fades to MainScreen; leaving_ then turns later
 * presses away while the fade runs.
 */
#include "screens/end_screen.h"

#include "app/helpers.h"
#include "app/touch_target.h"
#include "engine/action/action.h"
#include "engine/audio/audio.h"
#include "engine/base/registry.h"
#include "engine/scene/stage.h"
#include "screens/main_screen.h"

namespace {
std::vector<std::string> endPictures() { return {"MS_bg.png", "MS_character.png", "MS_play.png"}; }
}  // namespace

ENG_REGISTER_SCENE(EndScreen, {.next = "MainScreen", .pictures = endPictures});

bool EndScreen::init() {
    squeezeForTallScreen(this);
    background = createSprite(this, "MS_bg.png", screenCenter(), 0, 1, 1);
    background->setName("background");
    characterSprite = createSprite(this, "MS_character.png", {383, 325}, 1, 1, 1);
    characterSprite->setName("characterSprite");
    playButton = createSprite(this, "MS_play.png", {393, 560}, 5, 1, 1);
    playButton->setName("playButton");
    // Calm: no music, the button breathing slowly.
    eng::audio().stopMusic();
    playButton->runAction(eng::repeatForever(eng::sequence(
        {eng::easeSineInOut(eng::scaleTo(1.2f, 1.06f)), eng::easeSineInOut(eng::scaleTo(1.2f, 1.0f))})));

    touchListener_ = eng::TouchListener::create();
    touchListener_->onBegan = [this](const eng::Touch& t) { return touchBegan(t); };
    addTouchListener(touchListener_);
    return true;
}

bool EndScreen::touchBegan(const eng::Touch& touch) {
    // The hit is tested in this layer's space. leaving_ is set only after all three checks pass,
    // so a press refused by canChangeScene leaves the button usable.
    if (leaving_ || !hitsTarget(*playButton, convertToNodeSpace(touch.location)) || !canChangeScene()) return false;
    leaving_ = true;
    TapButton();
    eng::audio().playMusic("music 3.mp3", true);
    eng::Stage::shared().replaceSceneFade(MainScreen::createScene(), 0.5f);
    return false;
}
