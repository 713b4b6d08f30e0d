#include "activities/ceremonies/ring_ceremony.h"

#include <cmath>

#include "activities/dressup/figures.h"
#include "app/helpers.h"
#include "app/touch_target.h"
#include "engine/action/action.h"
#include "engine/base/registry.h"

namespace {

constexpr int kWaiting = 255;
constexpr int kPutOn = 254;
constexpr float kArrival = 800;     // how far hands and rings slide in
constexpr float kExchange = 200;    // how far they move when a ring is put on
constexpr eng::Vec2 kParked{100000, 100000};

// The four hands; the groom's are anchored at their left edge and come from the right, the
// bride's at their right edge and come from the left.
struct HandRow {
    const char* picture;
    eng::Vec2 position;
    eng::Vec2 anchor;
    float rotation;
    bool boy;
    int index;
};
const HandRow kHands[] = {
    {"RC_Boy_Hand_1.png", {1211, 632}, {0, 0.5f}, 0, true, 0},
    {"RC_Boy_Hand_2.png", {1342, 510}, {0, 0.5f}, 0, true, 1},
    {"RC_Girl_Hand_1.png", {-550, 441}, {1, 0.5f}, 0, false, 0},
    {"RC_Girl_Hand_2.png", {-423, 422}, {1, 0.5f}, 10, false, 1},
};

eng::ActionRef slideIn(float dx) {
    return eng::sequence({eng::delayTime(1.0f), eng::moveBy(1.0f, {dx, 0})});
}

// The exchange shows the rings as designed.
std::vector<std::string> ceremonyPictures() {
    return joined({{"RC_Bg.png", "RC_Boy_Hand_1.png", "RC_Boy_Hand_2.png", "RC_Girl_Hand_1.png", "RC_Girl_Hand_2.png"},
                   figures::ringsPictures(true)});
}

const ActivityFrame::Values kValues{
    .level = 8, .nextScene = "PhotoShoot1", .twoPressNext = true, .pictures = ceremonyPictures};

}  // namespace

ENG_REGISTER_SCENE(RingCeremony, ActivityFrame::facts(kValues));

RingCeremony::RingCeremony() : ActivityFrame(kValues) {}

bool RingCeremony::setUpScene() {
    background = createSprite(this, "RC_Bg.png", screenCenter(), 0, 1, 1);
    background->setName("background");

    for (const HandRow& row : kHands) {
        auto hand = createSprite(this, row.picture, row.position, 0, 1, 1);
        hand->setAnchor(row.anchor);
        hand->setRotation(row.rotation);
        auto& field = row.boy ? boyHands[row.index] : girlHands[row.index];
        field = hand;
        hand->setName(std::string(row.boy ? "boyHands[" : "girlHands[") + std::to_string(row.index) + "]");
    }

    ring1Parts = figures::buildRing(this, 0, {-572, 532}, 1);
    ring1Parts[0]->setScale(0.2f);
    ring1Parts[0]->setRotation(90);
    ring2Parts = figures::buildRing(this, 1, {1351, 534}, 1);
    ring2Parts[0]->setScale(0.15f);
    ring2Parts[0]->setRotation(-90);

    // The first page arrives just as touches start.
    boyHands[0]->runAction(slideIn(-kArrival));
    girlHands[0]->runAction(slideIn(kArrival));
    ring1Parts[0]->runAction(slideIn(kArrival));
    return true;
}

void RingCeremony::onTouchBegan(eng::Vec2 point) {
    // The background's wait keeps every ring tap away for 2.0 s after one.
    if (background->numberOfRunningActions() > 0) return;
    if (tryRing(*ring1Parts[0], *boyHands[0], *girlHands[0], kExchange, point)) return;
    tryRing(*ring2Parts[0], *boyHands[1], *girlHands[1], -kExchange, point);
}

bool RingCeremony::tryRing(eng::Sprite& ring, eng::Sprite& boyHand, eng::Sprite& girlHand, float ringTravel,
                           eng::Vec2 point) {
    // A square around the base, whatever the picture's size.
    // The slack keeps the edge inside after the touch has been through the layer's squeeze.
    const eng::Vec2 at = ring.position();
    const float reach = kRingReach + 1e-3f;
    if (!hitsTarget(ring, {at.x - reach, at.y - reach, 2 * reach, 2 * reach}, point)) return false;
    if (ring.opacity() != kWaiting) return false;

    ring.setOpacity(kPutOn);
    background->runAction(eng::delayTime(2.0f));
    setParticle(this, screenCenter(), true);
    boyHand.runAction(eng::moveBy(1.0f, {-kExchange, 0}));
    girlHand.runAction(eng::moveBy(1.0f, {kExchange, 0}));
    ring.runAction(eng::moveBy(1.0f, {ringTravel, 0}));
    // Grows from scale 0 into view, then pulses for the rest of the visit.
    nextButton->runAction(eng::sequence(
        {eng::delayTime(1.0f),
         eng::repeat(eng::sequence({eng::scaleTo(0.3f, 0.9f), eng::scaleTo(0.3f, 1.0f)}), 4294967295u)}));
    return true;
}

bool RingCeremony::onNextFirstPress() {
    if (nextButton->tag() == kSecondPressDue) return false;

    nextButton->setTag(kSecondPressDue);
    // The toolbar and the rings wait until the home button is fully back.
    homeButton->runAction(eng::fadeIn(2.0f));
    nextButton->runAction(eng::sequence({eng::scaleTo(0.2f, 0.9f), eng::scaleTo(0.2f, 1.0f), eng::scaleTo(0.2f, 0)}));

    auto cover = eng::ColorLayer::create({0, 0, 0, 255});
    cover->setName("pageCover");
    cover->setOpacity(0);
    cover->setScale(5);
    addChild(cover, 1000);
    cover->runAction(eng::sequence({eng::fadeIn(0.5f), eng::callFunc([this] { swapPages(); }),
                                    eng::fadeOut(0.5f), eng::removeSelf()}));
    return true;
}

void RingCeremony::swapPages() {
    for (auto* node : {boyHands[0].get(), girlHands[0].get(), ring1Parts[0].get()}) node->setPosition(kParked);
    boyHands[1]->runAction(slideIn(-kArrival));
    girlHands[1]->runAction(slideIn(kArrival));
    ring2Parts[0]->runAction(slideIn(-kArrival));
}
