/*
 * Builds the map, one page for each registered level, and turns a tap on a page's button into a
 * change to that level's scene. init puts the pages in the scroll layer and the scenery on this
 * layer; registerListeners follows from a timer, so touches and keys are handled only after 0.1 s.
 * A touch is judged in two halves: touchBegan notes where a press on a level button started, and
 * touchEnded opens the level if the finger lifted close by. tapStart and the tyre's tag carry that
 * state between them.
 */
#include "screens/level_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/bridge.h"
#include "app/game_state.h"
#include "app/helpers.h"
#include "app/pack_gate.h"
#include "app/touch_target.h"
#include "engine/action/action.h"
#include "engine/base/log.h"
#include "engine/base/registry.h"
#include "engine/scene/stage.h"
#include "screens/main_screen.h"
#include "screens/paged_scroll_layer.h"

namespace {

std::vector<std::string> mapPictures() {
    // The button pictures follow the registered level count, as the loop in init does, so a newly
    // registered level needs its own LS_level picture.
    return joined({{"LS_bg.png", "LS_road_strips.png", "LS_car.png", "LS_tayar.png", "LS_sun.png", "LS_cloud.png",
                    "setting_Home.png", "star1.png"},
                   numberedRange("LS_level_%d.png", 1, eng::SceneRegistry::levelCount())});
}

// The map opens on the page of the level played last; that level is the likely tap.
std::string likelyLevel() {
    // With 10 levels, a whichLevel of 0 gives 1 and 14 gives 10. The inner max keeps the upper
    // bound at 1 when no level is registered, since std::clamp is undefined if its bounds cross.
    return eng::SceneRegistry::sceneOfLevel(std::clamp(whichLevel, 1, std::max(1, eng::SceneRegistry::levelCount())));
}

}  // namespace

// next and pictures are handed over as functions, so whichLevel and the level count are read when
// they are called, not when this registration runs.
ENG_REGISTER_SCENE(LevelScreen, {.next = likelyLevel, .back = "MainScreen", .pictures = mapPictures});

bool LevelScreen::init() {
    topShift = squeezeForTallScreen(this);

    BridgeClass::RequestFullScreenAd();

    std::vector<eng::Ref<eng::Node>> pages;
    const int levels = eng::SceneRegistry::levelCount();
    // One slot more than there are levels, so that the index is the level number. Slot 0 stays
    // null, and loops over the buttons must start at 1.
    levelButtons.assign(levels + 1, nullptr);
    for (int i = 1; i <= levels; ++i) {
        auto page = eng::Layer::create();
        page->setName(numbered("pages[%d]", i));
        createSprite(page.get(), "LS_bg.png", screenCenter(), 0, 1, 1);
        createSprite(page.get(), "LS_road_strips.png", {384, 112}, 0, 1, 1);
        levelButtons[i] = createSprite(page.get(), numbered("LS_level_%d.png", i), {409, 556}, 0, 1, 1);
        levelButtons[i]->setName(numbered("levelButtons[%d]", i));
        pages.push_back(page);
    }
    scrollLayer = PagedScrollLayer::create(pages, 0);
    scrollLayer->setName("scrollLayer");
    addChild(scrollLayer, 0);
    scrollLayer->setPosition(0, 0);
    // Dragging stops at the first and the last page.
    scrollLayer->setBounceEnable(false);
    scrollLayer->moveToPage(whichLevel);

    const float H = designHeight();
    carSprite = createSprite(this, "LS_car.png", {143, 172}, 0, 1, 1);
    carSprite->setName("carSprite");
    tyreSprite = createSprite(this, "LS_tayar.png", {459, 85}, 0, 1, 1);
    tyreSprite->setName("tyreSprite");
    tyreSprite->setRotation(2);
    sunSprite = createSprite(this, "LS_sun.png", {390, 883 + topShift}, 0, 1, 1);
    sunSprite->setName("sunSprite");
    cloudSprite = createSprite(this, "LS_cloud.png", {132, 985}, 0, 1, 1);
    cloudSprite->setName("cloudSprite");
    homeButton = createSprite(this, "setting_Home.png", {55, H - 55 + topShift}, 0, 1, 1);
    homeButton->setName("homeButton");

    // The first pass covers 800 units in 13 s, from 132 to 932. Later passes start off the left
    // side at -332 and cover 1264 in the same time, so they look faster.
    cloudSprite->runAction(eng::repeatForever(eng::sequence({
        eng::moveTo(13.0f, {932, 985}),
        eng::place({-332, 985}),
        eng::delayTime(1.0f),
    })));
    // The two hops cancel out, 5 right and 5 left, so the button does not drift however long the
    // loop runs.
    homeButton->runAction(eng::repeatForever(eng::sequence({
        eng::jumpBy(0.5f, {5, 0}, 20, 1),
        eng::jumpBy(0.5f, {-5, 0}, 20, 1),
    })));

    touchLogCounter = 0;
    scheduleOnce([this] { registerListeners(); }, 0.1f, "registerListeners");
    return true;
}

void LevelScreen::registerListeners() {
    touchListener_ = eng::TouchListener::create();
    touchListener_->onBegan = [this](const eng::Touch& t) { return touchBegan(t); };
    touchListener_->onMoved = [this](const eng::Touch& t) { touchMoved(t); };
    touchListener_->onEnded = [this](const eng::Touch& t) { touchEnded(t); };
    touchListener_->onCancelled = [this](const eng::Touch& t) { touchEnded(t); };
    addTouchListener(touchListener_);

    BridgeClass::ShowFullScreenAd();

    keyListener_ = eng::KeyListener::create();
    keyListener_->onReleased = [this](eng::KeyCode key) { keyReleased(key); };
    addKeyListener(keyListener_);
}

// The button's place is relative to its page, and the pages move as the map scrolls, so the point
// is converted into page space. level must be at least 1, since slot 0 holds no button.
bool LevelScreen::buttonContains(int level, eng::Vec2 world) const {
    const auto& button = levelButtons[level];
    eng::Node* page = button->parent();
    if (!page) return false;
    return hitsTarget(*button, page->convertToNodeSpace(world));
}

bool LevelScreen::touchBegan(const eng::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    if (hitsTarget(*homeButton, touchPoint)) {
        TapButton();
        // Show comes before request because a show clears the requested flag. The other way round,
        // a request made while one was still pending would be dropped, and nothing would be on its
        // way for the next show.
        BridgeClass::ShowFullScreenAd();
        BridgeClass::RequestFullScreenAd();
        homeButton->runAction(eng::sequence({
            eng::scaleTo(0.2f, -1.0f, 1.0f),
            eng::scaleTo(0.2f, 1.0f, 1.0f),
            eng::callFunc([] {
                if (canChangeScene()) changeScene("MainScreen", 1.0f);
            }),
        }));
        // Declined: this listener wants nothing more of the touch.
        return false;
    }

    // A far-off point means that no level button was pressed: its distance to a point on screen is
    // far above touchEnded's limit of 30.
    tapStart = {100000, 100000};
    // Neither 1 nor 2, so a touch that never moves sideways gives the tyre no extra spin when it
    // ends.
    tyreSprite->setTag(10);
    // All buttons sit at the same place on their own pages: only the page on screen matches.
    for (int i = 1; i < int(levelButtons.size()); ++i)
        if (buttonContains(i, touch.location)) tapStart = touchPoint;
    return true;
}

// Each move to the left turns the tyre by 5 degrees, each move to the right by -5. The tag keeps
// the last direction for touchEnded; a purely vertical move changes neither.
void LevelScreen::touchMoved(const eng::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    eng::Vec2 previous = convertToNodeSpace(touch.previous);
    if (previous.x > touchPoint.x) {
        tyreSprite->setRotation(tyreSprite->rotation() + 5);
        tyreSprite->setTag(1);
    } else if (previous.x < touchPoint.x) {
        tyreSprite->setRotation(tyreSprite->rotation() - 5);
        tyreSprite->setTag(2);
    }
}

void LevelScreen::touchEnded(const eng::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    // The tyre rolls on after the drag: let go at 47 degrees with tag 1, it runs to 147 in 0.3 s.
    if (tyreSprite->tag() == 1)
        tyreSprite->runAction(eng::rotateTo(0.3f, tyreSprite->rotation() + 100));
    else if (tyreSprite->tag() == 2)
        tyreSprite->runAction(eng::rotateTo(0.3f, tyreSprite->rotation() - 100));

    // Tells a tap from a page drag. Pressed at (400, 550) and lifted at (420, 560), the distance
    // is about 22 and the level opens; lifted at (430, 560) it is about 32 and nothing happens.
    if (tapStart.distance(touchPoint) < 30) {
        for (int i = 1; i < int(levelButtons.size()); ++i) {
            if (!buttonContains(i, touch.location)) continue;
            setParticle(this, levelButtons[i]->position(), false);
            const std::string name = eng::SceneRegistry::sceneOfLevel(i);
            // Asked after the sparkle, so a tap during a scene change still sparkles but opens
            // nothing.
            if (!canChangeScene()) continue;
            if (!changeScene(name, 0.5f)) eng::log("LevelScreen: level %d scene %s is not in this build", i, name.c_str());
        }
    }
    eng::logDetail("pos[%d]=Vec2(%0.2f,%0.2f);", touchLogCounter++, touchPoint.x, touchPoint.y);
}

void LevelScreen::keyReleased(eng::KeyCode key) {
    if (key != eng::KeyCode::Back) return;
    // The wait on the layer lets the key act once.
    if (numberOfRunningActions() != 0) return;
    runAction(eng::delayTime(2.0f));
    if (canChangeScene()) changeScene("MainScreen", 0.5f);
    BridgeClass::ShowFullScreenAd();
    BridgeClass::RequestFullScreenAd();
}

void LevelScreen::DisableTouch() { eng::Stage::shared().input().setEnabled(false); }

void LevelScreen::EnableTouch() { eng::Stage::shared().input().setEnabled(true); }

// Input is switched off for the whole stage, not for this layer alone, until the timer calls
// EnableTouch.
void LevelScreen::HoldTouchOFF(float seconds) {
    DisableTouch();
    scheduleOnce([this] { EnableTouch(); }, seconds, "HoldTouchOFF");
}
