/*
 * Runs a drag step followed by a strict sequence of plate taps. Dragging the scarf until its box
 * meets the bride's head opens the close-up board and brings in the kanku plate. From then on
 * progress is kept in the nodes themselves: kankuPlate's tag is the stage, offeringPlate's tag is
 * the offering turn, and an item's opacity tells whether it can be used. Accepted taps show marks
 * on the board, and the second tap of a stage or offering starts timed actions that swap plates or
 * close-ups and move the tags on. After stage 6 both tags are cleared and the next button appears.
 */
#include "activities/ceremonies/tilak_jal.h"

#include "activities/dressup/figures.h"
#include "app/game_state.h"
#include "app/helpers.h"
#include "app/touch_target.h"
#include "engine/action/action.h"
#include "engine/base/registry.h"

namespace {

using Field = eng::Ref<eng::Sprite> tilakJal::*;

// Opacity doubles as state. An item at exactly 255 accepts a tap and one at 150 is refused, so
// fading one of these items for looks alone would also change what can be tapped.
constexpr int kReady = 255;
constexpr int kGreyed = 150;
// One and two steps below 255 look the same as fully opaque but fail the kReady test, so the scarf
// cannot be grabbed again while it is held or once it is placed.
constexpr int kScarfDragged = 254;
constexpr int kScarfPlaced = 253;
constexpr eng::Vec2 kBoardPoint{384, 720};
constexpr eng::Vec2 kScarfBurst{456, 787};
constexpr float kChokhaHold = 3.0f;  // covers the board change 2.2 s later and the plate moves

// The close-up board, in drawing order; every picture sits at the board point and the marks are
// drawn at full board size, so each lands on its close-up.
struct BoardRow {
    // A pointer to member, so one loop can fill the sprite fields of whichever scene object is
    // being built.
    Field field;
    const char* name;
    const char* picture;
    bool visible;
};
const BoardRow kBoard[] = {
    {&tilakJal::boardPicture, "boardPicture", "TJP_board.png", true},
    {&tilakJal::boardBride, "boardBride", "TJP_girl_1.png", true},
    {&tilakJal::tilakMark1, "tilakMark1", "TJP_use_girl_tilak.png", false},
    {&tilakJal::chokhaMark1, "chokhaMark1", "TJP_use_girl_chokha.png", false},
    {&tilakJal::boardBrideHand, "boardBrideHand", "TJP_girl_hand.png", false},
    {&tilakJal::tilakMark2, "tilakMark2", "TJP_use_girl_tilak.png", false},
    {&tilakJal::chokhaMark2, "chokhaMark2", "TJP_use_girl_chokha.png", false},
    {&tilakJal::coinMark1, "coinMark1", "TJP_panel_coin.png", false},
    {&tilakJal::shrifalMark1, "shrifalMark1", "TJP_panel_shrifal_girl.png", false},
    {&tilakJal::tilakMark3, "tilakMark3", "TJP_use_girl_tilak.png", false},
    {&tilakJal::chokhaMark3, "chokhaMark3", "TJP_use_girl_chokha.png", false},
    {&tilakJal::boardGroom, "boardGroom", "TJP_boy_1.png", false},
    {&tilakJal::tilakMark4, "tilakMark4", "TJP_use_boy_tilak.png", false},
    {&tilakJal::chokhaMark4, "chokhaMark4", "TJP_use_boy_chokha.png", false},
    {&tilakJal::boardGroomHand, "boardGroomHand", "TJP_boy_hand.png", false},
    {&tilakJal::tilakMark5, "tilakMark5", "TJP_use_girl_tilak.png", false},
    {&tilakJal::chokhaMark5, "chokhaMark5", "TJP_use_girl_chokha.png", false},
    {&tilakJal::coinMark2, "coinMark2", "TJP_panel_coin.png", false},
    {&tilakJal::shrifalMark2, "shrifalMark2", "TJP_panel_shrifal_boy.png", false},
    {&tilakJal::tilakMark6, "tilakMark6", "TJP_use_girl_tilak.png", false},
    {&tilakJal::chokhaMark6, "chokhaMark6", "TJP_use_girl_chokha.png", false},
    {&tilakJal::boardFrame, "boardFrame", "TJP_fram.png", true},
};

// The marks each stage and each offering turn put on the board (index 0 unused).
const Field kTilakMarks[7] = {nullptr,
                              &tilakJal::tilakMark1,
                              &tilakJal::tilakMark2,
                              &tilakJal::tilakMark3,
                              &tilakJal::tilakMark4,
                              &tilakJal::tilakMark5,
                              &tilakJal::tilakMark6};
const Field kChokhaMarks[7] = {nullptr,
                               &tilakJal::chokhaMark1,
                               &tilakJal::chokhaMark2,
                               &tilakJal::chokhaMark3,
                               &tilakJal::chokhaMark4,
                               &tilakJal::chokhaMark5,
                               &tilakJal::chokhaMark6};
// Indexed by offering turn, 1 for the bride and 2 for the groom, unlike the two tables above,
// which are indexed by stage 1 to 6.
const Field kCoinMarks[3] = {nullptr, &tilakJal::coinMark1, &tilakJal::coinMark2};
const Field kShrifalMarks[3] = {nullptr, &tilakJal::shrifalMark1, &tilakJal::shrifalMark2};

void grey(eng::Sprite& item) {
    item.setOpacity(kGreyed);
    item.setColor({150, 150, 150});
}

// Restores exactly the opacity that the tap handlers compare with, so this is what unlocks an item
// as well as what brightens it.
void ungrey(eng::Sprite& item) {
    item.setOpacity(kReady);
    item.setColor({255, 255, 255});
}

// The second value has to be the item's normal scale, or the item stays at a new size after the
// tap: the bowls rest at 1.0, the coin and shrifal at 0.5.
eng::ActionRef pulse(float up, float rest) {
    return eng::sequence({eng::scaleTo(0.2f, up), eng::scaleTo(0.2f, rest)});
}

eng::Ref<eng::Sprite> named(eng::Ref<eng::Sprite> sprite, const char* name) {
    sprite->setName(name);
    return sprite;
}

// Holds the pictures this scene names itself, then those of both figures. The groom's shrifal is
// included although no sprite starts with it, because board change B switches shrifalItem to it.
std::vector<std::string> tilakPictures() {
    return joined({{"TJ_bg.png", "TJ_chunri.png", "TJP_board.png", "TJP_boy_1.png", "TJP_boy_hand.png",
                    "TJP_fram.png", "TJP_girl_1.png", "TJP_girl_hand.png", "TJP_panel_chokha.png",
                    "TJP_panel_chunari.png", "TJP_panel_coin.png", "TJP_panel_kanku.png", "TJP_panel_plate.png",
                    "TJP_panel_plate_all.png", "TJP_panel_shrifal_boy.png", "TJP_panel_shrifal_girl.png",
                    "TJP_use_boy_chokha.png", "TJP_use_boy_tilak.png", "TJP_use_girl_chokha.png",
                    "TJP_use_girl_tilak.png"},
                   figures::bridePictures(),
                   figures::groomPictures()});
}

const ActivityFrame::Values kValues{.level = 7, .nextScene = "RingCeremony", .pictures = tilakPictures};

}  // namespace

ENG_REGISTER_SCENE(tilakJal, ActivityFrame::facts(kValues));

tilakJal::tilakJal() : ActivityFrame(kValues) {}

// Creation order matters because siblings added later draw over earlier ones. The board follows
// the figures and the scarf so that its shade dims them, and the kanku and offering plates follow
// the board so that they stay bright in front of it.
bool tilakJal::setUpScene() {
    background = named(createSprite(this, "TJ_bg.png", screenCenter(), 0, 1, 1), "background");
    buildFigures();

    // The scarf's plate brings the scarf in just as touches start.
    chunariPlate = named(createSprite(this, "TJP_panel_plate.png", kPlateWaiting, 0, 1, 1), "chunariPlate");
    // The scarf is a sibling of its plate, not a child, so it can be dragged away alone and its
    // position can be set straight from a touch point. Both therefore need the same slide, which
    // ends 2.5 s after set-up.
    chunariPanel = named(createSprite(this, "TJP_panel_chunari.png", kPlateWaiting, 0, 1, 1), "chunariPanel");
    for (auto* sprite : {chunariPlate.get(), chunariPanel.get()})
        sprite->runAction(eng::sequence({eng::delayTime(2.0f), eng::moveTo(0.5f, kPlateInUse)}));

    buildBoard();
    buildPlates();
    return true;
}

// Passes the field names as node names, then copies the returned parts into those fields. A part
// renamed in one place has to be renamed in the other for the two to stay matched.
void tilakJal::buildFigures() {
    figures::GroomNames groomNames{.figure = "groomGroup",
                                   .head = "groomFaceGroup",
                                   .body = "groomBody",
                                   .shoes = "groomShoes",
                                   .dress1 = "groomDress1",
                                   .hand = "groomHand",
                                   .dress2 = "groomDress2",
                                   .dressPin = "groomDressPin",
                                   .eyeWhite = "",
                                   .eyeBall = "",
                                   .face = "groomFace",
                                   .beard = "groomBeard"};
    figures::Groom groom = figures::buildGroom(this, {{-150, 44}, 0.8f}, groomNames);
    groomGroup = groom.figure;
    groomFaceGroup = groom.head;
    groomBody = groom.body;
    groomShoes = groom.shoes;
    groomDress1 = groom.dress1;
    groomHand = groom.hand;
    groomDress2 = groom.dress2;
    groomDressPin = groom.dressPin;
    groomFace = groom.face;
    groomBeard = groom.beard;

    figures::BrideNames brideNames{.figure = "brideGroup",
                                   .head = "brideFaceGroup",
                                   .body = "brideBody",
                                   .dress2 = "brideDress2",
                                   .hand = "brideHand",
                                   .dress1 = "brideDress1",
                                   .necklace = "brideNecklace",
                                   .bracelet = "brideBracelet",
                                   .eyeBack = "brideEyeBack",
                                   .eyeBall = "brideEyeBall",
                                   .face = "brideFace",
                                   .nathadi = "brideNoseRing",
                                   .hair = "brideHair",
                                   .earring = "brideEarring"};
    // The veil goes in before the face group, so face, hair and earrings draw over it; it hangs
    // from its top edge and is folded flat until the scarf is placed.
    auto veil = [this](eng::Layer& figure) {
        // Width is already 1.15 and only the height is 0, so placeScarf's scaling to 1.15 by 1.15
        // unrolls the veil vertically without widening it.
        brideChunri = named(createSprite(&figure, "TJ_chunri.png", {386.35f, 957.88f}, 0, 1.15f, 0), "brideChunri");
        // With the anchor at 0.98 of the height, nearly all of the growth goes downwards from the
        // fixed point near the top edge.
        brideChunri->setAnchor({0.5f, 0.98f});
    };
    // brideChunri is filled by the veil callback during this call, while the fields below are
    // copied from the returned parts.
    figures::Bride bride = figures::buildBride(this, {{65, 5}, 0.85f}, brideNames, veil);
    brideGroup = bride.figure;
    brideFaceGroup = bride.head;
    brideBody = bride.body;
    brideDress2 = bride.dress2;
    brideHand = bride.hand;
    brideDress1 = bride.dress1;
    brideNecklace = bride.necklace;
    brideBracelet = bride.bracelet;
    brideEyeBack = bride.eyeBack;
    brideEyeBall = bride.eyeBall;
    brideFace = bride.face;
    brideNoseRing = bride.nathadi;
    brideHair = bride.hair;
    brideEarring = bride.earring;
}

void tilakJal::buildBoard() {
    ritualBoard = eng::Layer::create();
    ritualBoard->setName("ritualBoard");
    addChild(ritualBoard);
    // Scale 0 is how the board is hidden, here and between close-ups. placeScarf opens it for the
    // first time.
    ritualBoard->setScale(0);

    // Dims the scene behind the close-up while the board shows.
    auto shade = eng::ColorLayer::create({0, 0, 0, 150});
    shade->setOpacity(150);
    shade->setScale(5);
    // As a child of the board the shade shrinks and grows with it, so hiding the board also
    // brightens the scene. Order -1 keeps it beneath the board's pictures.
    ritualBoard->addChild(shade, -1);

    for (const BoardRow& row : kBoard)
        this->*row.field = named(createSprite(ritualBoard.get(), row.picture, kBoardPoint, 0, 1, 1), row.name);
    for (const BoardRow& row : kBoard) (this->*row.field)->setVisible(row.visible);
}

// Both plates start off to the left with their items as children, so moving a plate carries its
// items along. Item positions are therefore in plate coordinates, which is why taps on them go
// through hitsPlateItem.
void tilakJal::buildPlates() {
    kankuPlate = named(createSprite(this, "TJP_panel_plate_all.png", kPlateWaiting, 0, 1, 1), "kankuPlate");
    kankuBowl = named(createSprite(kankuPlate.get(), "TJP_panel_kanku.png", {207.5f, 216}, 0, 1, 1), "kankuBowl");
    chokhaBowl = named(createSprite(kankuPlate.get(), "TJP_panel_chokha.png", {386.5f, 219}, 0, 1, 1), "chokhaBowl");
    // Chokha starts locked, which forces kanku to be used first; stageTap unlocks it.
    grey(*chokhaBowl);
    kankuPlate->setTag(1);

    offeringPlate = named(createSprite(this, "TJP_panel_plate.png", kPlateWaiting, 0, 1, 1), "offeringPlate");
    coinItem = named(createSprite(offeringPlate.get(), "TJP_panel_coin.png", {215.5f, 197}, 0, 0.5f, 0.5f), "coinItem");
    shrifalItem = named(createSprite(offeringPlate.get(), "TJP_panel_shrifal_girl.png", {386.5f, 219}, 0, 0.5f, 0.5f),
                        "shrifalItem");
    grey(*shrifalItem);
    // The bride's turn is set from the start, long before this plate is shown. It stays without
    // effect because onTouchBegan tests stages 1 and 2 first, and takes over when stage 2 sets the
    // kanku plate's tag to 0.
    offeringPlate->setTag(1);
}

// Goes from scene layer to world to the plate's own space, so the test stays right wherever the
// plate currently stands.
bool tilakJal::hitsPlateItem(const eng::Sprite& item, eng::Vec2 point) const {
    const eng::Vec2 inPlate = item.parent()->convertToNodeSpace(convertToWorldSpace(point));
    return hitsTarget(item, inPlate);
}

// Nothing here moves the board picture, so the burst is at kBoardPoint, (384, 720), in each stage.
void tilakJal::particlesAtBoard() { setParticle(this, boardPicture->position(), false); }

void tilakJal::onTouchBegan(eng::Vec2 point) {
    if (chunariPanel->opacity() == kReady && hitsTarget(*chunariPanel, point)) {
        TapItem();
        // The scarf jumps to the finger at once, so the drag needs no stored offset.
        chunariPanel->setPosition(point);
        chunariPanel->setOpacity(kScarfDragged);
        return;
    }
    // One state takes the touch: the bride's stages with her offering after stage 2, then the
    // groom's with his after stage 5.
    const int stage = kankuPlate->tag();
    const int turn = offeringPlate->tag();
    if (stage == 1 || stage == 2)
        stageTap(stage, point);
    else if (turn == 1)
        offeringTap(1, point);
    else if (stage == 3 || stage == 4 || stage == 5)
        stageTap(stage, point);
    else if (turn == 2)
        offeringTap(2, point);
    else if (stage == 6)
        stageTap(6, point);
}

void tilakJal::stageTap(int stage, eng::Vec2 point) {
    // Requiring chokha to be locked makes kanku a single use per stage: the first tap unlocks
    // chokha, and further kanku taps are then ignored until something greys chokha again.
    if (hitsPlateItem(*kankuBowl, point) && kankuBowl->opacity() == kReady && chokhaBowl->opacity() != kReady) {
        TapItem();
        kankuBowl->runAction(pulse(1.1f, 1.0f));
        ungrey(*chokhaBowl);
        (this->*kTilakMarks[stage])->setVisible(true);
        particlesAtBoard();
        return;
    }
    // Reached for a tap elsewhere, a repeated kanku tap or a chokha tap. Only chokha that kanku
    // has already unlocked gets past this line.
    if (!hitsPlateItem(*chokhaBowl, point) || chokhaBowl->opacity() != kReady) return;

    TapItem();
    HoldTouchOFF(kChokhaHold);
    chokhaBowl->runAction(pulse(1.1f, 1.0f));
    // Stages 2, 3, 5 and 6 leave the bowl usable until the next change greys it.
    if (stage == 1 || stage == 4) grey(*chokhaBowl);
    (this->*kChokhaMarks[stage])->setVisible(true);
    // Stage 4's burst comes with board change C, when the board opens again.
    if (stage != 4) particlesAtBoard();

    // These two stages keep their close-up, since the coin and shrifal marks are added to the same
    // hand picture.
    if (stage == 2 || stage == 5) {
        swapToOfferingPlate(stage);
        return;
    }
    // Stages 1, 3, 4 and 6 give A, B, C and D; 2 and 5 have already returned.
    const char change = stage == 1 ? 'A' : stage == 3 ? 'B' : stage == 4 ? 'C' : 'D';
    // The board waits 2.0 s, shrinks for 0.2 s, changes at 2.2 s while it has scale 0, so the
    // switch is not seen, and begins to open again at 3.2 s.
    std::vector<eng::ActionRef> steps{eng::delayTime(2.0f), eng::scaleTo(0.2f, 0),
                                      eng::callFunc([this, change] { boardChange(change); }), eng::delayTime(1.0f)};
    // After the last stage the board stays hidden.
    if (change != 'D') steps.push_back(eng::scaleTo(0.2f, 1));
    ritualBoard->runAction(eng::sequence(std::move(steps)));
}

// The kanku plate leaves to the right and the offering plate is in place after 0.8 s. Clearing the
// kanku tag is what lets onTouchBegan reach the offering turn.
void tilakJal::swapToOfferingPlate(int stage) {
    kankuPlate->runAction(eng::moveTo(0.3f, kPlateGone));
    offeringPlate->runAction(eng::sequence({eng::delayTime(0.5f), eng::moveTo(0.3f, kPlateInUse)}));
    kankuPlate->setTag(0);
    if (stage == 5) {
        // Only the groom's turn needs preparing. The bride's tag and grey shrifal come from
        // buildPlates, whereas her turn leaves the shrifal unlocked, which would block the coin
        // and allow the shrifal first.
        offeringPlate->setTag(2);
        grey(*shrifalItem);
    }
}

// Mirrors stageTap with the coin in place of kanku and the shrifal in place of chokha: the coin
// works only while the shrifal is locked, and using it unlocks the shrifal.
void tilakJal::offeringTap(int turn, eng::Vec2 point) {
    if (hitsPlateItem(*coinItem, point) && coinItem->opacity() == kReady && shrifalItem->opacity() != kReady) {
        TapItem();
        coinItem->runAction(pulse(0.6f, 0.5f));
        ungrey(*shrifalItem);
        particlesAtBoard();
        (this->*kCoinMarks[turn])->setVisible(true);
        return;
    }
    if (!hitsPlateItem(*shrifalItem, point) || shrifalItem->opacity() != kReady) return;

    TapItem();
    HoldTouchOFF(kChokhaHold);
    shrifalItem->runAction(pulse(0.6f, 0.5f));
    particlesAtBoard();
    (this->*kShrifalMarks[turn])->setVisible(true);
    offeringPlate->runAction(eng::moveTo(0.3f, kPlateWaiting));
    // The kanku plate comes back from the right for the next stage.
    kankuPlate->runAction(eng::sequence({eng::delayTime(0.5f), eng::moveTo(0.3f, kPlateInUse), eng::callFunc([this, turn] {
                                             // The tags change only once the plate has arrived,
                                             // 0.8 s after the tap. Turn 1 leads to stage 3 and
                                             // turn 2 to stage 6.
                                             kankuPlate->setTag(turn == 1 ? 3 : 6);
                                             offeringPlate->setTag(0);
                                             // Stages 2 and 5 left chokha unlocked; without this
                                             // the next stage would refuse kanku and accept chokha
                                             // straight away.
                                             grey(*chokhaBowl);
                                         })}));
}

// Runs from the board's own sequence while the board has scale 0. A, B and C each hide the
// finished close-up with its marks, show the next one and set the stage that follows.
void tilakJal::boardChange(char change) {
    switch (change) {
        case 'A':
            for (auto* mark : {boardBride.get(), chokhaMark1.get(), tilakMark1.get()}) mark->setVisible(false);
            boardBrideHand->setVisible(true);
            kankuPlate->setTag(2);
            break;
        case 'B':
            // Clears the hand picture together with the marks of stages 2 and 3 and the bride's
            // offering, because all of them were left showing across the offering.
            for (auto* mark : {shrifalMark1.get(), chokhaMark3.get(), tilakMark3.get(), coinMark1.get(),
                               tilakMark2.get(), chokhaMark2.get(), boardBrideHand.get()})
                mark->setVisible(false);
            boardGroom->setVisible(true);
            // Swapped while the offering plate is parked out of use, ready for the groom's turn
            // after stage 5.
            shrifalItem->setPicture("TJP_panel_shrifal_boy.png");
            kankuPlate->setTag(4);
            grey(*chokhaBowl);
            break;
        case 'C':
            for (auto* mark : {boardGroom.get(), chokhaMark4.get(), tilakMark4.get()}) mark->setVisible(false);
            boardGroomHand->setVisible(true);
            kankuPlate->setTag(5);
            particlesAtBoard();
            break;
        default:
            theEnd();
            break;
    }
}

void tilakJal::theEnd() {
    // With both tags at 0 no branch of onTouchBegan matches, so further taps on the plates do
    // nothing.
    kankuPlate->setTag(0);
    offeringPlate->setTag(0);
    grey(*chokhaBowl);
    kankuPlate->runAction(eng::moveTo(0.3f, kPlateWaiting));
    setParticle(this, screenCenter(), true);
    showNextButton(0.2f);
}

void tilakJal::onTouchMoved(eng::Vec2 point, eng::Vec2 previous) {
    (void)previous;
    // A touch that did not begin on the scarf, or one that continues after it was placed, leaves
    // it alone.
    if (chunariPanel->opacity() != kScarfDragged) return;
    chunariPanel->setPosition(point);
    // Placed as soon as it touches the head; lifting the finger is not needed.
    if (chunariPanel->boundingBox().intersects(kHeadRect)) placeScarf();
}

void tilakJal::placeScarf() {
    HoldTouchOFF(1.0f);
    // Has to change before the finger lifts; still marked as dragged, the scarf would be sent back
    // to its plate by onTouchEnded.
    chunariPanel->setOpacity(kScarfPlaced);
    chunariPanel->setVisible(false);
    brideChunri->runAction(eng::scaleTo(1.0f, 1.15f, 1.15f));
    chunariPlate->runAction(eng::moveTo(0.7f, kPlateWaiting));
    setParticle(this, kScarfBurst, false);
    // The board is open after 1.5 s, and only then does the kanku plate start its 0.7 s slide, so
    // the first bowl is in place about 2.2 s after the scarf.
    ritualBoard->runAction(eng::sequence({eng::delayTime(1.2f), eng::scaleTo(0.3f, 1),
                                          eng::callFunc([this] { kankuPlate->runAction(eng::moveTo(0.7f, kPlateInUse)); })}));
}

void tilakJal::onTouchEnded(eng::Vec2 point) {
    (void)point;
    if (chunariPanel->opacity() != kScarfDragged) return;
    // Released away from the head: back to wherever its plate is now.
    HoldTouchOFF(0.3f);
    chunariPanel->setOpacity(kReady);
    // The 0.3 s return matches the touch hold above, so the scarf is home again when it can next
    // be grabbed.
    chunariPanel->runAction(eng::moveTo(0.3f, chunariPlate->position()));
}
