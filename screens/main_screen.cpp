/*
 * Builds the title page and answers its taps. init creates the sprites and their endless actions,
 * then sets two timers: titleAction plays the voice and the sparkle trail after 1 s, and
 * setTouchRegister starts listening for touches and keys after 2 s. From then on touchBegan does
 * the work of the buttons, at most one for each touch, while moves and lifts only record the
 * position. The running actions of titleSprite and background also serve as timers that hold off
 * repeats, so an action added to either one changes when it responds.
 */
#include "screens/main_screen.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/bridge.h"
#include "app/exit_popup.h"
#include "app/game_state.h"
#include "app/helpers.h"
#include "app/picture_sent.h"
#include "engine/action/action.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/registry.h"
#include "engine/particles/emitter.h"
#include "engine/scene/stage.h"
#include "screens/level_screen.h"

namespace {

// The exit popup is added under this tag and looked up by it, so no pointer to it has to be kept
// or cleared.
constexpr int kPopupTag = 333;
// Above zero but far too small to be heard: toggleSound mutes with it, so the volume it passes on
// is never exactly 0.
constexpr float kSilentVolume = 1.17549435e-38f;

// The buffer fits whatever int comes in: 14 characters before the number, at most 11 for the
// number, 4 for the ending and the closing zero make 30 of the 40 bytes.
std::string soundPicture(int music) {
    char name[40];
    std::snprintf(name, sizeof name, "setting_Sound_%d.png", music);
    return name;
}

// Builds a new action for each tap. It ends on the absolute scale 1.0, so repeated taps do not
// leave a button shrunk.
eng::ActionRef pulse() { return eng::sequence({eng::scaleTo(0.1f, 0.9f), eng::scaleTo(0.1f, 1.0f)}); }

// The title trail outlines the title area and ends where it began.
const std::vector<eng::Vec2> kTitleTrail = {
    {110, 914}, {249, 899}, {362, 856}, {447, 915}, {369, 1008}, {286, 907}, {362, 856}, {507, 904}, {670, 908},
    {623, 822}, {570, 797}, {515, 822}, {393, 786}, {262, 821}, {180, 795}, {113, 837}, {110, 914},
};

std::vector<std::string> titlePictures() {
    // Only the sound picture that fits the current switch is listed. The check against 1 maps
    // other values of Music to picture 0.
    return {"MS_bg.png",         "MS_character.png",    "MS_play.png",       "MS_playGlow.png",
            "MS_Title.png",      "MS_titleBack.png",    "setting_MoreApp.png", "setting_Share.png",
            "vornixPrivacyPolicy.png", "star1.png", soundPicture(Music == 1 ? 1 : 0),
            pictureSentPicture(PictureSent::Shared)};
}

}  // namespace

// The back key opens the exit popup: there is nowhere to go back to.
ENG_REGISTER_SCENE(MainScreen, {.next = "LevelScreen", .pictures = titlePictures});

bool MainScreen::init() {
    resetChoicesForTitle();

    topShift = squeezeForTallScreen(this);

    const float H = designHeight();
    background = createSprite(this, "MS_bg.png", screenCenter(), 0, 1, 1);
    background->setName("background");
    soundButton = createSprite(this, soundPicture(Music), {50, 554}, 50, 1, 1);
    soundButton->setName("soundButton");
    moreAppsButton = createSprite(this, "setting_MoreApp.png", {50, 753}, 50, 1, 1);
    moreAppsButton->setName("moreAppsButton");
    shareButton = createSprite(this, "setting_Share.png", {50, 653}, 50, 1, 1);
    shareButton->setName("shareButton");
    privacyButton = createSprite(this, "vornixPrivacyPolicy.png", {60, H - 60 + topShift}, 50, 1, 1);
    privacyButton->setName("privacyButton");
    characterSprite = createSprite(this, "MS_character.png", {383, 325}, 0, 1, 1);
    characterSprite->setName("characterSprite");
    playButton = createSprite(this, "MS_play.png", {393, 300}, 5, 1, 1);
    playButton->setName("playButton");
    // Scaling works around the anchor, so a low anchor makes the button stretch mostly upwards. At
    // 1.1 a button 200 high gains 20: 17 above the anchor and 3 below it.
    playButton->setAnchor({0.5f, 0.15f});
    // createSprite takes an unsigned z-order; −1 (behind the parent) survives the round trip.
    auto playSize = playButton->contentSize();
    // Half the content size is the button's centre in its own space. As a child the glow follows
    // the button's stretching without actions of its own for that.
    auto glow = createSprite(playButton.get(), "MS_playGlow.png", {playSize.width / 2, playSize.height / 2},
                             static_cast<unsigned>(-1), 1, 1);
    glow->setName("playGlow");
    titleSprite = createSprite(this, "MS_Title.png", {416, 880}, 0, 1, 1);
    titleSprite->setName("titleSprite");
    auto titleSize = titleSprite->contentSize();
    auto titleBack = createSprite(titleSprite.get(), "MS_titleBack.png", {titleSize.width / 2, titleSize.height / 2},
                                  static_cast<unsigned>(-1), 1, 1);
    titleBack->setName("titleBack");

    privacyButton->runAction(eng::repeatForever(eng::sequence({
        eng::tintTo(0.2f, 0, 255, 255),
        eng::tintTo(0.2f, 123, 104, 238),
        eng::tintTo(0.2f, 238, 130, 238),
        eng::tintTo(0.2f, 0, 255, 0),
        eng::tintTo(0.2f, 255, 165, 0),
    })));
    // A pause of 3, 4 or 5 s, drawn once for each visit: the loop below repeats the same pause
    // every round.
    float rest = 3.0f + float(eng::random32() % 3);
    playButton->runAction(eng::repeatForever(eng::sequence({
        eng::scaleTo(0.2f, 1.0f, 1.1f),
        eng::scaleTo(0.2f, 1.0f),
        eng::scaleTo(0.2f, 1.0f, 1.1f),
        eng::scaleTo(0.2f, 1.0f),
        eng::delayTime(rest),
    })));
    glow->runAction(eng::repeatForever(eng::sequence({eng::fadeTo(2.0f, 100), eng::fadeTo(2.0f, 255)})));
    titleBack->runAction(eng::repeatForever(eng::rotateBy(1.0f, 360)));
    // The title cannot be tapped during the first three seconds.
    titleSprite->runAction(eng::delayTime(3.0f));

    touchLogCounter = 0;
    // The voice and trail start a second before touches are accepted, so the first titleAction
    // cannot come from a tap.
    scheduleOnce([this] { setTouchRegister(); }, 2.0f, "setTouchRegister");
    scheduleOnce([this] { titleAction(); }, 1.0f, "titleAction");
    return true;
}

void MainScreen::titleAction() {
    // touchBegan ignores the title while this wait runs, which keeps the voice and the trail from
    // overlapping themselves. Started by init's timer at 1 s, it holds the title until about 4 s.
    titleSprite->runAction(eng::delayTime(3.0f));
    playSound("Mandapora_1.mp3");
    auto trail = createFlowerEmitter();
    trail->setName("titleTrail");
    trail->setTexture("star1.png");
    trail->settings().duration = 3.0f;
    // Our spline moves add to where the node stands, so the trail starts on its first point to
    // outline the title rather than a copy of it shifted by the window centre.
    trail->setPosition(kTitleTrail.front());
    addChild(trail, 0);
    // Takes the same 3 s as the emitter's duration, so the sparkles stop as the path closes.
    // Change the two together.
    trail->runAction(eng::cardinalSplineTo(3.0f, kTitleTrail, 1.0f));
}

void MainScreen::setTouchRegister() {
    touchListener_ = eng::TouchListener::create();
    touchListener_->onBegan = [this](const eng::Touch& t) { return touchBegan(t); };
    touchListener_->onMoved = [this](const eng::Touch& t) { touchMoved(t); };
    touchListener_->onEnded = [this](const eng::Touch& t) { touchEnded(t); };
    touchListener_->onCancelled = [this](const eng::Touch& t) { touchEnded(t); };
    addTouchListener(touchListener_);

    keyListener_ = eng::KeyListener::create();
    keyListener_->onReleased = [this](eng::KeyCode key) { keyReleased(key); };
    addKeyListener(keyListener_);
}

bool MainScreen::touchBegan(const eng::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    // While the popup is open the touch is claimed here, but none of the buttons behind it reacts.
    if (childByTag(kPopupTag)) return true;

    // These sprites are direct children of this layer, so their bounding boxes and touchPoint
    // share one space. The first match wins: where boxes overlap, the earlier branch takes the
    // touch.
    if (playButton->boundingBox().containsPoint(touchPoint)) {
        // The sparkle's own sound is the only tap sound here.
        setParticle(this, playButton->position(), false);
        // Five steps of 0.2 s, so the scene changes a full second after the tap. canChangeScene is
        // asked at the end because another change may have begun by then.
        playButton->runAction(eng::sequence({
            eng::scaleTo(0.2f, 0.8f),
            eng::scaleTo(0.2f, 1.1f),
            eng::scaleTo(0.2f, 0.9f),
            eng::scaleTo(0.2f, 1.05f),
            eng::scaleTo(0.2f, 1.0f),
            eng::callFunc([] {
                if (canChangeScene()) eng::Stage::shared().replaceSceneFade(LevelScreen::createScene(), 1.0f);
            }),
        }));
    } else if (moreAppsButton->boundingBox().containsPoint(touchPoint)) {
        TapButton();
        moreAppsButton->runAction(pulse());
        BridgeClass::openURL();
    } else if (privacyButton->boundingBox().containsPoint(touchPoint)) {
        TapButton();
        privacyButton->runAction(pulse());
        BridgeClass::openPrivacyPolicy();
    } else if (shareButton->boundingBox().containsPoint(touchPoint)) {
        TapButton();
        shareButton->runAction(pulse());
        shareScreenshot();
    } else if (soundButton->boundingBox().containsPoint(touchPoint)) {
        TapButton();
        soundButton->runAction(pulse());
        toggleSound();
    } else if (titleSprite->boundingBox().containsPoint(touchPoint)) {
        // The title's own actions are only the 3 s waits, so none running means the last voice and
        // trail have had their time.
        if (titleSprite->numberOfRunningActions() == 0) {
            titleSprite->runAction(eng::delayTime(3.0f));
            titleAction();
        }
    }
    return true;
}

void MainScreen::shareScreenshot() {
    // The picture shows the screen unsqueezed and without the side buttons (privacy stays).
    float sx = scaleX(), sy = scaleY();
    // One argument sets both axes, and the squeeze may have made them differ, so both were saved
    // to be put back below.
    setScale(1.0f);
    moreAppsButton->setVisible(false);
    shareButton->setVisible(false);
    soundButton->setVisible(false);
    // The picture has to be taken before this call returns, since the next lines bring back the
    // buttons and the squeeze.
    BridgeClass::openShareDialog();
    moreAppsButton->setVisible(true);
    shareButton->setVisible(true);
    soundButton->setVisible(true);
    setScale(sx, sy);
    // Beside the button, on the side away from the edge.
    showPictureSent(this, shareButton->position() + eng::Vec2{105, 0}, PictureSent::Shared);
}

// Music is 1 for on; other values count as off and flip to 1. Music and effects change together,
// and the picture is chosen after the flip so that it shows the new state.
void MainScreen::toggleSound() {
    float volume = 1.0f;
    if (Music == 1) {
        Music = 0;
        volume = kSilentVolume;
    } else {
        Music = 1;
    }
    eng::audio().setMusicVolume(volume);
    eng::audio().setEffectsVolume(volume);
    saveSoundSwitch();
    soundButton->setPicture(soundPicture(Music));
}

void MainScreen::touchMoved(const eng::Touch& touch) { touchPoint = convertToNodeSpace(touch.location); }

// Nothing is triggered on lifting the finger, as the buttons act on touchBegan. A cancelled touch
// ends up here too.
void MainScreen::touchEnded(const eng::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    eng::logDetail("pos[%d]=Vec2(%0.2f,%0.2f);", touchLogCounter++, touchPoint.x, touchPoint.y);
}

void MainScreen::keyReleased(eng::KeyCode key) {
    if (key != eng::KeyCode::Back) return;
    // The wait on the background keeps one press from acting twice within half a second.
    if (background->numberOfRunningActions() != 0) return;
    background->runAction(eng::delayTime(0.5f));
    // The same key closes an open popup and opens a missing one. If create returns null, nothing
    // is added and the next press tries again.
    if (eng::Node* popup = childByTag(kPopupTag)) {
        popup->removeFromParent();
    } else if (auto created = ExitPopup::create()) {
        created->setName("exitPopup");
        addChild(created, 1000, kPopupTag);
    }
}

void MainScreen::DisableTouch() { eng::Stage::shared().input().setEnabled(false); }

void MainScreen::EnableTouch() { eng::Stage::shared().input().setEnabled(true); }

// Blocks the stage's input as a whole, so an open popup would get no touches either until the time
// is up.
void MainScreen::HoldTouchOFF(float seconds) {
    DisableTouch();
    scheduleOnce([this] { EnableTouch(); }, seconds, "HoldTouchOFF");
}
