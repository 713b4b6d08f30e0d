/*
 * Gives activity scenes their common shell: home and next buttons, routes to other scenes, and
 * touch and back-key input. init lets the derived scene build itself, then adds the toolbar and
 * registers the listeners after a delay. A new touch passes a popup check, a gate check and the
 * toolbar before it reaches the scene's onTouchBegan. The gate is homeButton's opacity: at 255 it
 * is open, and a toolbar press sets 254 to shut it.
 */
#include "activities/frame/activity_frame.h"

#include "app/bridge.h"
#include "app/game_state.h"
#include "app/helpers.h"
#include "app/pack_gate.h"
#include "app/touch_target.h"
#include "engine/action/action.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/base/registry.h"
#include "engine/scene/stage.h"

namespace {

constexpr float kRouteFade = 1.0f;
constexpr float kToolbarInset = 55.0f;
constexpr int kPopupTag = 333;
constexpr int kGateOpen = 255;
constexpr int kGateBusy = 254;
const char* const kLevelMap = "LevelScreen";
const char* const kHomePicture = "setting_Menu.png";
const char* const kNextPicture = "setting_Back.png";

// The button press every route waits for: down to 0.9 and back, 0.2 s each way.
eng::ActionRef pressThen(std::function<void()> then) {
    return eng::sequence({eng::scaleTo(0.2f, 0.9f), eng::scaleTo(0.2f, 1.0f), eng::callFunc(std::move(then))});
}

void replaceWith(const std::string& name) {
    if (!changeScene(name, kRouteFade)) eng::log("ActivityFrame: scene %s is not available, staying here", name.c_str());
}

}  // namespace

eng::SceneFacts ActivityFrame::facts(const Values& values) {
    eng::PictureList pictures = values.pictures;
    // A scene that states none of its own stays without: the registry's check then fails.
    if (values.toolbar && pictures)
        pictures = [own = values.pictures] {
            // own is a copy of the scene's list function, since values may be gone by the time
            // this runs. It is called only then, so the names follow the game state of that
            // moment.
            std::vector<std::string> out = own();
            out.insert(out.end(), {kHomePicture, kNextPicture});
            return out;
        };
    return {.level = values.level,
            .next = values.nextScene,
            .back = kLevelMap,
            .pictures = std::move(pictures)};
}

ActivityFrame::ActivityFrame(Values values) : values_(std::move(values)) {}

ActivityFrame::~ActivityFrame() = default;

// whichLevel is set before setUpScene, so the scene can read it while building; a level of 0
// leaves the earlier value. If setUpScene returns false, init ends with no toolbar and no
// listeners.
bool ActivityFrame::init() {
    // The base layer has no set-up of its own that can fail.
    if (values_.level > 0) whichLevel = values_.level;
    topShift = squeezeForTallScreen(this);

    if (!setUpScene()) return false;
    // The driver and the tests find the frame's fields by name.
    if (background && background->name().empty()) background->setName("background");

    if (values_.toolbar) {
        const float w = designWidth(), h = designHeight();
        homeButton = createSprite(this, kHomePicture, {kToolbarInset, h - kToolbarInset + topShift}, 100, 1, 1);
        homeButton->setName("homeButton");
        homeButton->setOpacity(kGateOpen);
        nextButton = createSprite(this, kNextPicture, {w - kToolbarInset, h - kToolbarInset + topShift}, 100, 1, 1);
        nextButton->setName("nextButton");
        // Scale 0 keeps the button out of sight; the first step of showNextButton's pulse grows it
        // from there to 0.9.
        nextButton->setScale(0);
    }

    touchLogCounter = 0;
    scheduleOnce([this] { registerTouch(); }, values_.listenerDelay, "registerTouch");
    return true;
}

void ActivityFrame::registerTouch() {
    if (touchListener) return;  // once per scene
    touchListener = eng::TouchListener::create();
    touchListener->onBegan = [this](const eng::Touch& t) {
        touchBegan(t);
        return true;  // always claimed: the same handlers get the moves and the end
    };
    touchListener->onMoved = [this](const eng::Touch& t) { touchMoved(t); };
    touchListener->onEnded = [this](const eng::Touch& t) { touchEnded(t); };
    touchListener->onCancelled = [this](const eng::Touch& t) { touchEnded(t); };
    addTouchListener(touchListener);

    keyListener = eng::KeyListener::create();
    keyListener->onReleased = [this](eng::KeyCode key) { keyReleased(key); };
    addKeyListener(keyListener);
}

// Has no effect before registerTouch has run, as there is no listener to switch yet.
void ActivityFrame::DisableTouch() {
    if (touchListener) touchListener->setEnabled(false);
}

void ActivityFrame::EnableTouch() {
    if (touchListener) touchListener->setEnabled(true);
}

void ActivityFrame::HoldTouchOFF(float seconds) {
    DisableTouch();
    // Dropping the pending timer lets the last call decide: a 0.4 s hold begun 0.2 s into a 0.3 s
    // one ends at 0.6 s, not at 0.3 s.
    unschedule("EnableTouch");
    scheduleOnce([this] { EnableTouch(); }, seconds, "EnableTouch");
}

void ActivityFrame::DisableBackKey() {
    if (keyListener) keyListener->setEnabled(false);
}

void ActivityFrame::EnableBackKey() {
    if (keyListener) keyListener->setEnabled(true);
}

void ActivityFrame::HoldKeyBackOFF(float seconds) {
    DisableBackKey();
    unschedule("EnableBackKey");
    scheduleOnce([this] { EnableBackKey(); }, seconds, "EnableBackKey");
}

bool ActivityFrame::toolbarOpen() const { return !homeButton || homeButton->opacity() == kGateOpen; }

void ActivityFrame::showNextButton(float halfPulse) {
    if (!nextButton) return;
    nextButton->runAction(
        eng::repeatForever(eng::sequence({eng::scaleTo(halfPulse, 0.9f), eng::scaleTo(halfPulse, 1.0f)})));
}

void ActivityFrame::goToLevelMap() { replaceWith(kLevelMap); }

void ActivityFrame::goToNextScene() {
    // A std::string must not be made from a null pointer, so a scene with no next one gets the
    // empty name and goes to the level map.
    const std::string next = values_.nextScene ? values_.nextScene : "";
    if (next.empty() || !eng::SceneRegistry::has(next)) {
        eng::log("ActivityFrame: next scene %s is not built yet, going to the level map", next.c_str());
        goToLevelMap();
        return;
    }
    replaceWith(next);
}

void ActivityFrame::touchBegan(const eng::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    const eng::Vec2 point = touchPoint;

    // A popup is known by its tag among this scene's children. It is tested first, so it gets the
    // touch even while the gate is shut.
    if (childByTag(kPopupTag)) {
        onPopupTouchBegan(point);
        return;
    }
    if (!toolbarOpen()) {
        onTouchBeganGateShut(point);
        return;
    }

    bool hit = false;
    if (values_.toolbar && homeButton && nextButton) {
        if (hitsTarget(*homeButton, point)) {
            hit = true;
            TapButton();
            // Shut at once, not when the route starts 0.4 s later, so a second tap during the
            // press can't start another route.
            homeButton->setOpacity(kGateBusy);
            homeButton->runAction(pressThen([this] { goToLevelMap(); }));
        } else if (hitsTarget(*nextButton, point)) {
            hit = true;
            TapButton();
            homeButton->setOpacity(kGateBusy);
            // The press replaces the pulse, so the button visibly dips before the route.
            nextButton->stopAllActions();
            // When onNextFirstPress returns true, there is no ad and no route here, and the gate
            // stays at 254 until something sets it back to 255.
            if (!(values_.twoPressNext && onNextFirstPress())) {
                BridgeClass::ShowFullScreenAd();
                nextButton->runAction(pressThen([this] { goToNextScene(); }));
            }
        }
    }
    if (!hit || runsOwnHandlingAfterToolbarHit()) onTouchBegan(point);
}

// Moves and ends skip the popup and gate tests of touchBegan, so they reach the scene even for a
// touch that a toolbar button took.
void ActivityFrame::touchMoved(const eng::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    onTouchMoved(touchPoint, convertToNodeSpace(touch.previous));
}

void ActivityFrame::touchEnded(const eng::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    onTouchEnded(touchPoint);
    // The offset goes into the log only; onTouchEnded has already been given the plain point.
    const eng::Vec2 logged = touchPoint + values_.touchLogOffset;
    eng::logDetail("pos[%d]=Vec2(%0.2f,%0.2f);", touchLogCounter++, logged.x, logged.y);
}

void ActivityFrame::keyReleased(eng::KeyCode key) {
    if (key != eng::KeyCode::Back) return;
    // Input goes off first so that no second key or tap can start another exit. Effects stop after
    // onBackKey, so sounds it starts are cut as well.
    DisableBackKey();
    DisableTouch();
    onBackKey();
    eng::audio().stopAllEffects();
    leaveByBackKey();
}
