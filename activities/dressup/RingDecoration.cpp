/*
 * Lets the player build two rings one after the other from three parts each. A panel tap advances
 * the design number in that button's tag, stores it in WhichRing and changes the matching part of
 * the current ring. When all three buttons have been tapped the next button appears. Its first
 * press runs switchRing behind a black layer, which swaps the rings and resets the buttons; its
 * second press is left to the frame.
 */
#include "activities/dressup/RingDecoration.h"

#include "activities/dressup/figures.h"
#include "app/game_state.h"
#include "app/helpers.h"
#include "app/touch_target.h"
#include "engine/action/action.h"
#include "engine/base/registry.h"

namespace {

constexpr int kDesigns = 5;
// The buttons stand at x 184, 384 and 584, parked below the screen until slidePanelIn raises them.
constexpr float kPanelX0 = 184, kPanelDx = 200, kPanelParkedY = -850;

// The design starts every visit from design 1.
std::vector<std::string> designPictures() {
    return joined({{"RD_Bg.png"}, figures::ringsPictures(false), numberedRange("RD_PanelTool_%d.png", 1, 3)});
}

const ActivityFrame::Values kValues{
    .level = 5, .nextScene = "cakeDecoration", .twoPressNext = true, .pictures = designPictures};

}  // namespace

ENG_REGISTER_SCENE(RingDecoration, ActivityFrame::facts(kValues));

RingDecoration::RingDecoration() : ActivityFrame(kValues) {}

bool RingDecoration::init() {
    if (!ActivityFrame::init()) return false;
    // Done after the frame's init has succeeded, because onNextFirstPress reads this tag to tell
    // the first press from the second.
    nextButton->setTag(kFirstRingDue);
    return true;
}

bool RingDecoration::setUpScene() {
    // Every visit designs both rings from design 1; only the last visit reaches the ring exchange.
    for (auto& ring : WhichRing)
        for (int& design : ring) design = 1;

    background = createSprite(this, "RD_Bg.png", screenCenter(), 0, 1, 1);
    background->setName("background");
    ring1Parts = figures::buildRing(this, 0, {395, 523});
    ring2Parts = figures::buildRing(this, 1, {1401, 519});  // off the screen to the right
    for (int k = 0; k < 3; ++k) {
        panelTools[k] = createSprite(this, "RD_PanelTool_" + std::to_string(k + 1) + ".png",
                                     {kPanelX0 + kPanelDx * k, kPanelParkedY}, 0, 1, 1);
        panelTools[k]->setName("panelTools[" + std::to_string(k) + "]");
    }
    // Starts are staggered at 1.0, 1.2 and 1.4 s, so the last button is in place at 1.9 s.
    for (int k = 0; k < 3; ++k) slidePanelIn(k, 1.0f + 0.2f * k);
    currentRing = 0;
    return true;
}

// The move is relative, so the button must be at its parked height first: -850 + 1000 ends at 150.
// The tag goes back to design 1, which is what a new ring shows.
void RingDecoration::slidePanelIn(int k, float delay) {
    panelTools[k]->runAction(eng::sequence({eng::delayTime(delay), eng::moveBy(0.5f, {0, 1000})}));
    panelTools[k]->setTag(1);
}

void RingDecoration::onTouchBegan(eng::Vec2 point) {
    // A panel button still sliding up can be taken.
    for (int k = 0; k < 3; ++k) {
        if (hitsTarget(*panelTools[k], point)) {
            tapPanelTool(k);
            return;
        }
    }
}

void RingDecoration::tapPanelTool(int k) {
    eng::Sprite* tool = panelTools[k].get();
    TapItem();
    setParticle(this, screenCenter(), false);
    tool->setOpacity(kTapped);
    tool->runAction(eng::sequence({eng::tintTo(0.1f, 150, 150, 150), eng::tintTo(0.1f, 255, 255, 255)}));
    // The first tap goes from 1 to 2; at 5 the sum is 6, which wraps to 1.
    int design = tool->tag() + 1;
    if (design > kDesigns) design = 1;
    tool->setTag(design);
    WhichRing[currentRing][k] = design;
    figures::RingParts& parts = currentRing == 0 ? ring1Parts : ring2Parts;
    parts[k]->setPicture(figures::ringPicture(currentRing, k, design));

    // One button still at 255 means a part has not been tried for this ring, so the next button is
    // held back.
    for (const auto& t : panelTools)
        if (t->opacity() == kUntapped) return;
    // Once the next button is up and animating, more design changes must not bring it in again.
    if (nextButton->numberOfRunningActions() != 0) return;
    setParticle(this, screenCenter(), true);
    showNextButton(0.3f);
}

// The frame has already played the tap, shut the gate and stopped the pulse.
bool RingDecoration::onNextFirstPress() {
    if (nextButton->tag() != kFirstRingDue) return false;  // second ring: the frame's route
    nextButton->setTag(0);
    // The toolbar gate reopens only when the fade in ends, 2.0 s from now.
    homeButton->runAction(eng::fadeIn(2.0f));
    nextButton->runAction(
        eng::sequence({eng::scaleTo(0.2f, 0.9f), eng::scaleTo(0.2f, 1.0f), eng::scaleTo(0.2f, 0)}));
    auto black = eng::ColorLayer::create({0, 0, 0, 255});
    black->setOpacity(0);
    black->setScale(5);
    addChild(black, 1000);
    // The swap happens at 0.5 s, when the layer is fully black; the layer removes itself at 1.0 s.
    black->runAction(eng::sequence({eng::fadeIn(0.5f), eng::callFunc([this] { switchRing(); }),
                                    eng::fadeOut(0.5f), eng::removeSelf()}));
    return true;
}

void RingDecoration::switchRing() {
    currentRing = 1;
    ring1Parts[0]->setPosition(-605, 523);
    ring2Parts[0]->setPosition(401, 519);
    for (int k = 0; k < 3; ++k) {
        // Parking again is required before the relative slide, otherwise the buttons would rise
        // from 150 to 1150.
        panelTools[k]->setPosition(kPanelX0 + kPanelDx * k, kPanelParkedY);
        slidePanelIn(k, 0.5f + 0.2f * k);
        // Makes all three buttons count as untapped, so the second ring needs its own full round
        // before the next button returns.
        panelTools[k]->setOpacity(kUntapped);
    }
}
