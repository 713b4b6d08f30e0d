/*
 * Puts a dark shade and a panel with No and Yes over its parent, and answers touches on the two
 * buttons. A touch is converted into the panel's space and tested against both; a hit plays the
 * tap sound and acts 0.2 s later, either removing this layer or leaving the game. The listeners
 * are registered 0.1 s after init, so the popup is visible slightly before it responds.
 */
#include "app/exit_popup.h"

#include <cstdio>
#include <cstdlib>

#include "app/helpers.h"
#include "app/touch_target.h"
#include "engine/action/action.h"
#include "engine/base/log.h"
#include "engine/base/registry.h"
#include "engine/scene/stage.h"

namespace {
void endProcess(int status) {
    // _Exit does not flush stdio buffers, so pending output has to be written out first.
    std::fflush(nullptr);
    // Immediate: no static destructors run under the frame that is still on the stack.
    std::_Exit(status);
}
}  // namespace

void (*ExitPopup::terminateProcess)(int) = endProcess;
bool ExitPopup::processEnds = true;

bool ExitPopup::init() {
    // Scaled 5 so it covers the screen however the title screen is squeezed.
    auto shade = eng::ColorLayer::create({0, 0, 0, 255});
    shade->setName("shade");
    addChild(shade, 0);
    shade->setPosition(0, 0);
    shade->setScale(5);
    shade->setOpacity(150);

    popupPanel = createSprite(this, "Exit_Popup.png", screenCenter(), 0, 1, 1);
    popupPanel->setName("popupPanel");
    // Both buttons are children of the panel: their positions are in its space, the same space
    // touchBegan converts to before testing them.
    noButton = createSprite(popupPanel.get(), "Exit_Popup_No.png", {94, 53}, 0, 1, 1);
    noButton->setName("noButton");
    yesButton = createSprite(popupPanel.get(), "Exit_Popup_Yes.png", {321, 53}, 0, 1, 1);
    yesButton->setName("yesButton");

    scheduleOnce([this] { setTouchRegister(); }, 0.1f, "setTouchRegister");
    return true;
}

void ExitPopup::setTouchRegister() {
    touchListener_ = eng::TouchListener::create();
    touchListener_->onBegan = [this](const eng::Touch& t) { return touchBegan(t); };
    touchListener_->onMoved = [this](const eng::Touch& t) { touchFollow(t); };
    touchListener_->onEnded = [this](const eng::Touch& t) { touchFollow(t); };
    touchListener_->onCancelled = [this](const eng::Touch& t) { touchFollow(t); };
    addTouchListener(touchListener_);

    // The back key is the title screen's business.
    keyListener_ = eng::KeyListener::create();
    // Releasing a key does nothing here.
    keyListener_->onReleased = [](eng::KeyCode) {};
    addKeyListener(keyListener_);
}

// Buttons act when the touch begins, not when it lifts. The result is true on a miss too, so a
// touch on the shade is answered the same way as one on a button.
bool ExitPopup::touchBegan(const eng::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    eng::Vec2 inPanel = popupPanel->convertToNodeSpace(touch.location);
    if (hitsTarget(*noButton, inPanel)) {
        TapButton();
        runAction(eng::sequence({eng::delayTime(0.2f), eng::callFunc([this] { removeFromParent(); })}));
    }
    if (hitsTarget(*yesButton, inPanel)) {
        TapButton();
        runAction(eng::sequence({eng::delayTime(0.2f), eng::callFunc([] {
                                     // Where the process can end, the stage is shut down before
                                     // the final call. Otherwise terminateProcess has to return,
                                     // because the end screen is put up after it with a 0.5 s
                                     // fade; a build without that scene only logs.
                                     if (processEnds) {
                                         eng::Stage::shared().end();
                                         terminateProcess(0);
                                         return;
                                     }
                                     terminateProcess(0);
                                     if (auto end = eng::SceneRegistry::create(kEndScreen))
                                         eng::Stage::shared().replaceSceneFade(end, 0.5f);
                                     else
                                         eng::log("ExitPopup: no end screen in this build");
                                 })}));
    }
    return true;
}

void ExitPopup::touchFollow(const eng::Touch& touch) { touchPoint = convertToNodeSpace(touch.location); }

// Switches the stage's shared input, so the effect reaches beyond this popup's own listeners.
void ExitPopup::DisableTouch() { eng::Stage::shared().input().setEnabled(false); }

void ExitPopup::EnableTouch() { eng::Stage::shared().input().setEnabled(true); }

void ExitPopup::HoldTouchOFF(float seconds) {
    DisableTouch();
    scheduleOnce([this] { EnableTouch(); }, seconds, "HoldTouchOFF");
}
