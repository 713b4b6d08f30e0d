/*
 * Runs one grooming scene as a chain of six tools. setUpScene builds the face, the hairs and the
 * panel and schedules selectBeard; confirming a beard there slides the panel in and calls
 * setTool(1). From then on a touch picks a tool up, moves work with it, and finishTool offers the
 * next through setTool, while a release before the work is done goes to putToolBack and leaves the
 * same tool on offer. whichTool says what is in the hand, the tags on the foam spots measure
 * progress, and coverCanvas holds the picture being erased. Timed actions on background lock
 * picking up while tools change.
 */
#include "activities/grooming/BoyBeardSalon.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "app/game_state.h"
#include "app/helpers.h"
#include "app/touch_target.h"
#include "engine/action/action.h"
#include "engine/audio/audio.h"
#include "engine/base/random.h"
#include "engine/base/registry.h"

namespace {

using eng::Vec2;

constexpr int kToolCount = 6;
// The frame treats a child with this tag as an open popup, so touches reach onPopupTouchBegan
// until the shade has faded and removed itself.
constexpr int kPopupShadeTag = 333;
constexpr int kPopupPanelTag = 334;
// A spot's tag becomes 10 under the trimmer, 1 under the cream and 10 again under the razor, so
// one list of spots measures the progress of three tools.
constexpr int kTagTrimmed = 10;  // a foam spot the trimmer's or the razor's tip passed over
constexpr int kTagFoamed = 1;    // a foam spot the cream was laid on
// Opacity doubles as the availability flag: pickUpTool wants exactly 255, so 254 looks the same
// yet is refused.
constexpr int kReady = 255;      // a panel tool that can be picked up
// Far off screen, where hand-held tools wait while they are not in use.
constexpr Vec2 kParked{100000, 100000};
// Lifts the held tool clear of the finger. The eraser marks add the same offset, so both must
// change together.
constexpr Vec2 kAboveFinger{0, 80};

// These values index panelTools, useTools and kToolTips, so the order must match the picture
// numbers. setTool counts from 1 instead: Trimmer is 1 here and tool 2 there.
enum Tool { Scissors, Trimmer, Cream, Razor, Rubber, Forceps };

// Working ends of the hand-held pictures, in the pictures' own coordinates. The rubbing tool
// works with its position instead.
constexpr Vec2 kToolTips[kToolCount] = {{54, 65}, {28, 152}, {47, 263}, {35, 304}, {0, 0}, {9, 253}};

// setUpScene addresses entries 24 and 25 directly, so the list must keep at least 26 positions.
constexpr Vec2 kBeardHairPositions[] = {
    {404, 235}, {411, 278}, {382, 290}, {348, 369}, {452, 336}, {364, 408}, {398, 394},
    {329, 246}, {500, 266}, {294, 308}, {558, 315}, {263, 246}, {520, 356}, {230, 320},
    {570, 422}, {196, 394}, {465, 416}, {242, 420}, {524, 454}, {285, 438}, {562, 524},
    {203, 495}, {243, 537}, {521, 494}, {452, 510}, {337, 514}};

// These spots are also the check points for the trimmer and the razor: their spread decides how
// much of the beard a tip must pass over before the step counts as done.
constexpr Vec2 kFoamPositions[] = {
    {233, 608}, {254, 570}, {287, 536}, {323, 531}, {366, 532}, {416, 537}, {458, 518},
    {503, 512}, {531, 555}, {472, 544}, {545, 603}, {549, 522}, {534, 479}, {514, 434},
    {540, 453}, {471, 463}, {430, 467}, {376, 460}, {329, 471}, {301, 482}, {248, 497},
    {218, 546}, {225, 482}, {241, 430}, {283, 439}, {280, 387}, {330, 408}, {324, 361},
    {368, 353}, {379, 398}, {415, 352}, {423, 404}, {462, 368}, {492, 392}, {459, 417}};

// The first 17 on the left eyebrow, the rest on the right.
constexpr Vec2 kEyebrowPositions[] = {
    {352, 698}, {345, 698}, {334, 705}, {333, 698}, {324, 706}, {317, 702}, {308, 710},
    {300, 708}, {296, 710}, {289, 707}, {284, 709}, {275, 707}, {271, 705}, {265, 703},
    {259, 699}, {254, 693}, {246, 690}, {423, 701}, {429, 697}, {436, 702}, {447, 699},
    {450, 706}, {455, 702}, {461, 709}, {470, 705}, {479, 710}, {485, 708}, {494, 710},
    {501, 709}, {507, 704}, {514, 700}, {521, 695}, {456, 706}};

// Face grid of the popup, offsets from the screen centre; index i wears beard i + 1.
constexpr Vec2 kChoiceOffsets[10] = {{-200, 300}, {0, 300},    {200, 300},   {-100, 100}, {100, 100},
                                     {-200, -100}, {0, -100}, {200, -100}, {-100, -300}, {100, -300}};

// The big face and the ten small popup faces both use these scene positions, so moving a part here
// moves it in both.
constexpr Vec2 kEyeWhite{388, 667};
constexpr Vec2 kEyeBall{389, 669};
constexpr Vec2 kFace{384, 719};
constexpr Vec2 kBeard{389, 417};
constexpr Vec2 kCuts[2] = {{497, 572}, {289, 578}};

// A value in [a, a + s) from one 32-bit draw.
float randomIn(float a, float s) { return float(a + double(s) * double(eng::random32()) / 4294967296.0); }

// The pattern must take exactly one int. A result longer than 63 characters would be cut off.
std::string format(const char* pattern, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

// Builds a node name from a field and a position, for example "razorCuts" and 1 give
// "razorCuts[1]".
std::string indexed(const char* field, size_t i) { return std::string(field) + "[" + std::to_string(i) + "]"; }

// One beat takes twice half, so 0.3 gives 0.6 s. It never ends by itself; whoever starts it must
// stop it before another scaling action takes over.
eng::ActionRef pulse(float half) {
    return eng::repeatForever(eng::sequence({eng::scaleTo(half, 0.9f), eng::scaleTo(half, 1.0f)}));
}

std::vector<std::string> salonPictures() {
    return joined({{"BS_Bg.png", "BS_Beard_Hair.png", "BS_EyeBrowHair.png", "BS_Foam.png", "BS_Panel.png",
                    "BS_RazorInjury.png", "BS_UseTool_2_2.png", "BS_UseTool_2_3.png", "BS_UseTool_2_Brush.png",
                    "BS_UseTool_4_Brush.png", "Boy_EyeBall.png", "Boy_EyeWhite.png", "Boy_Face.png",
                    "SelectionPopup.png", "setting_Right.png"},
                   numberedRange("BS_PanelTool_%d.png", 1, 6),
                   numberedRange("BS_UseTool_%d_1.png", 1, 6),
                   numberedRange("Boy_Beard_%d.png", 0, 10)});
}

// Both the registration and the constructor take this one object, so the level map and the running
// scene cannot disagree.
const ActivityFrame::Values kValues{.level = 1, .nextScene = "HairDesign", .pictures = salonPictures};

}  // namespace

ENG_REGISTER_SCENE(BoyBeardSalon, ActivityFrame::facts(kValues));

BoyBeardSalon::BoyBeardSalon() : ActivityFrame(kValues) {}

// -1 means an empty hand, on which onTouchMoved and onTouchEnded do nothing.
void BoyBeardSalon::reSetWhichTool() { whichTool = -1; }

// Nodes with equal z are drawn in the order they are added, so the order of creation here is the
// layering: eyes, face, cuts, beard, canvas, long hairs.
bool BoyBeardSalon::setUpScene() {
    const float w = designWidth();
    const Vec2 centre = screenCenter();

    background = createSprite(this, "BS_Bg.png", centre, 0, 1, 1);
    background->setName("background");
    createSprite(this, "Boy_EyeWhite.png", kEyeWhite, 0, 1, 1);
    createSprite(this, "Boy_EyeBall.png", kEyeBall, 0, 1, 1);
    faceSprite = createSprite(this, "Boy_Face.png", kFace, 0, 1, 1);
    faceSprite->setName("faceSprite");
    for (size_t i = 0; i < 2; ++i) {
        auto cut = createSprite(this, "BS_RazorInjury.png", kCuts[i], 0, 1, 1);
        cut->setName(indexed("razorCuts", i));
        // The cuts exist from the start but stay invisible until setTool(4) shows them beneath the
        // foam.
        cut->setOpacity(0);
        razorCuts.push_back(cut);
    }
    // Picture 0 is the old beard. setTool(1) copies it into the canvas and then gives this sprite
    // the chosen picture.
    beardSprite = createSprite(this, "Boy_Beard_0.png", kBeard, 0, 1, 1);
    beardSprite->setName("beardSprite");

    // A beard chosen on an earlier visit does not count until this visit's last tool is done.
    WhichBeard = 0;
    chosenBeard = 0;

    // Added after the beard and before the long hairs, so what is drawn into it covers the new
    // beard but not the hairs.
    coverCanvas = eng::Canvas::create(int(w), int(designHeight()));
    coverCanvas->setName("coverCanvas");
    coverCanvas->setPosition(centre);
    addChild(coverCanvas, 0);

    for (size_t i = 0; i < std::size(kBeardHairPositions); ++i) {
        auto hair = createSprite(this, "BS_Beard_Hair.png", kBeardHairPositions[i], 0, i % 2 == 0 ? -1.0f : 1.0f, 1);
        hair->setName(indexed("beardHairs", i));
        // The second argument is a span, not an upper end: the tilt lies between -10 and 10
        // degrees.
        hair->setRotation(randomIn(-10, 20));
        beardHairs.push_back(hair);
    }
    // These two lie flat, which replaces the random tilt given in the loop.
    beardHairs[25]->setRotation(-90);
    beardHairs[24]->setRotation(90);

    toolPanel = createSprite(this, "BS_Panel.png", {w / 2, -500 - topShift}, 5, 1, 1);
    toolPanel->setName("toolPanel");
    // With the anchor at the bottom edge, y is the height of the panel's foot: 500 below its
    // resting place now, and -topShift once the beard is confirmed.
    toolPanel->setAnchor({0.5f, 0});
    const eng::Size panel = toolPanel->contentSize();
    for (int n = 1; n <= kToolCount; ++n) {
        auto onPanel =
            createSprite(toolPanel.get(), format("BS_PanelTool_%d.png", n), {panel.width / 2, panel.height / 2 + 46}, 1, 1, 1);
        onPanel->setName(indexed("panelTools", n - 1));
        // Hidden at scale 0 until setTool grows the one on offer.
        onPanel->setScale(0);
        panelTools.push_back(onPanel);
        // A child of the scene rather than of the panel, so it can follow touchPoint directly; z
        // 10 keeps it above the panel's 5.
        auto inHand = createSprite(this, format("BS_UseTool_%d_1.png", n), kParked, 10, 1, 1);
        inHand->setName(indexed("useTools", n - 1));
        useTools.push_back(inHand);
    }

    for (size_t i = 0; i < std::size(kFoamPositions); ++i) {
        auto foam = createSprite(this, "BS_Foam.png", kFoamPositions[i], 1, 1, 1);
        foam->setName(indexed("foamSpots", i));
        // Invisible spots still work as check points, because markCheckPoints looks at their boxes
        // and tags and not at their opacity.
        foam->setOpacity(0);
        foamSpots.push_back(foam);
    }

    for (size_t i = 0; i < std::size(kEyebrowPositions); ++i) {
        auto hair = createSprite(this, "BS_EyeBrowHair.png", kEyebrowPositions[i], 1, 1, 1);
        hair->setName(indexed("eyebrowHairs", i));
        // Mirrored about its root (the anchor), so a scale rather than a flip of the picture.
        hair->setScale((eng::random32() & 1) ? -1.0f : 1.0f, 1);
        hair->setAnchor({0.9f, 0.1f});
        hair->setRotation(randomIn(0, 360));
        eyebrowHairs.push_back(hair);
    }

    // The trimmer buzzes in the hand for the whole visit, on or off screen.
    useTools[Trimmer]->runAction(eng::repeatForever(
        eng::animate({"BS_UseTool_2_1.png", "BS_UseTool_2_2.png", "BS_UseTool_2_3.png"}, 0.1f)));

    // Erasers are only ever drawn into the canvas, never added to the scene.
    trimmerEraser_ = eng::Sprite::create("BS_UseTool_2_Brush.png");
    // With this blend mode, drawing the brush takes picture away from the canvas, which uncovers
    // what lies beneath.
    trimmerEraser_->setBlendFunc(eng::BlendFunc::erase());
    razorEraser_ = eng::Sprite::create("BS_UseTool_4_Brush.png");
    razorEraser_->setBlendFunc(eng::BlendFunc::erase());

    // The frame switches the listeners on after 2.0 s, so at 1.8 s the popup is already there to
    // receive the first touch.
    scheduleOnce([this] { selectBeard(); }, 1.8f, "selectBeard");
    reSetWhichTool();
    return true;
}

// --- the beard popup ---

void BoyBeardSalon::selectBeard() {
    const Vec2 centre = screenCenter();

    auto shade = eng::ColorLayer::create({0, 0, 0, 255});
    shade->setName("popupShade");
    addChild(shade, 500, kPopupShadeTag);
    shade->setScale(5);
    shade->setOpacity(0);
    shade->runAction(eng::fadeTo(1.0f, 150));

    // Shares z 500 with the shade and is added after it, so it lies on top.
    auto panel = createSprite(this, "SelectionPopup.png", centre, 500, 1, 1);
    panel->setName("popupPanel");
    panel->setTag(kPopupPanelTag);
    panel->setOpacity(0);
    panel->runAction(eng::fadeTo(1.0f, 255));

    for (int i = 0; i < 10; ++i) {
        // The face starts at the big face's place because the conversion below depends on where it
        // stands. Moving or scaling it before its parts are added would misplace them.
        auto face = createSprite(this, "Boy_Face.png", kFace, 0, 1, 1);
        face->setName(indexed("beardChoices", size_t(i)));
        beardChoices.push_back(face);
        // Placed while the face still stands where the big one does, so each small face carries
        // its eyes and beard exactly as the big face does.
        auto local = [&](Vec2 scenePoint) { return face->convertToNodeSpace(convertToWorldSpace(scenePoint)); };
        // The negative z puts the eyes behind the small face, as the big eyes lie behind the big
        // one.
        createSprite(face.get(), "Boy_EyeWhite.png", local(kEyeWhite), 0, 1, 1)->setZOrder(-1);
        createSprite(face.get(), "Boy_EyeBall.png", local(kEyeBall), 0, 1, 1)->setZOrder(-1);
        createSprite(face.get(), format("Boy_Beard_%d.png", i + 1), local(kBeard), 0, 1, 1);

        face->setPosition(centre + kChoiceOffsets[i]);
        face->setZOrder(500);
        face->setScale(0.3f);
        face->setOpacity(0);
        face->runAction(eng::fadeTo(1.0f, 255));
        // The parts fade in with the face, each by its own action, so the small face appears as a
        // whole.
        for (const auto& part : face->children()) {
            part->setOpacity(0);
            part->runAction(eng::fadeTo(1.0f, 255));
        }
    }

    confirmButton = createSprite(this, "setting_Right.png", {designWidth() - 55, designHeight() - 55 + topShift}, 500, 1, 1);
    confirmButton->setName("confirmButton");
    // Kept at scale 0 until the first choice starts its pulse in onPopupTouchBegan.
    confirmButton->setScale(0);
}

// The confirm button is tried before the faces. Choosing a face only records and tints it;
// confirming closes the popup and starts the tool sequence.
void BoyBeardSalon::onPopupTouchBegan(Vec2 point) {
    if (confirmButton && !confirmed_ && hitsTarget(*confirmButton, point)) {
        confirmed_ = true;
        TapButton();
        // An opacity of 254 shuts the toolbar gate, and the 1.5 s fade back to 255 opens it again,
        // after the popup's 1.0 s fade and the panel's 1.0 s slide are over.
        homeButton->setOpacity(254);
        homeButton->runAction(eng::fadeTo(1.5f, 255));

        confirmButton->stopAllActions();  // the pulse would fight the shrink
        confirmButton->runAction(eng::sequence(
            {eng::scaleTo(0.2f, 0.9f), eng::scaleTo(0.2f, 1.0f), eng::scaleTo(0.3f, 0), eng::removeSelf()}));
        for (int tag : {kPopupShadeTag, kPopupPanelTag})
            if (eng::Node* part = childByTag(tag)) part->runAction(eng::sequence({eng::fadeOut(1.0f), eng::removeSelf()}));
        for (const auto& face : beardChoices) {
            for (const auto& part : face->children())
                part->runAction(eng::sequence({eng::fadeOut(1.0f), eng::removeSelf()}));
            face->runAction(eng::sequence({eng::fadeOut(1.0f), eng::removeSelf()}));
        }
        // The first tool is offered only when the panel has arrived, and setTool(1) reads
        // chosenBeard at that moment.
        toolPanel->runAction(eng::sequence(
            {eng::moveTo(1.0f, {designWidth() / 2, -topShift}), eng::callFunc([this] { setTool(1); })}));
        return;
    }

    for (size_t i = 0; i < beardChoices.size(); ++i) {
        if (!hitsTarget(*beardChoices[i], point)) continue;
        // A further choice must not stack a second pulse on the running one, and a tap while the
        // popup fades must not restart it on the shrinking button.
        if (!confirmed_ && confirmButton->numberOfRunningActions() == 0) confirmButton->runAction(pulse(0.3f));
        TapItem();
        chosenBeard = int(i) + 1;
        // Clears the tint from all faces first, so that the latest choice alone is marked.
        for (const auto& face : beardChoices) {
            face->setColor({255, 255, 255});
            for (const auto& part : face->children()) part->setColor({255, 255, 255});
        }
        const auto& chosen = beardChoices[i];
        chosen->setColor({200, 200, 150});
        for (const auto& part : chosen->children()) part->setColor(chosen->color());
        return;
    }
}

// --- tools ---

void BoyBeardSalon::setTool(int n) {
    // Locks pickUpTool for 1.0 s, slightly longer than the change of tools takes (0.3 s to shrink
    // and 0.6 s to grow).
    background->runAction(eng::delayTime(1.0f));
    // The tool to be offered is shrunk here as well, which is why its growing waits 0.3 s;
    // otherwise two scalings would run on it at once. With 7 every tool shrinks and none grows.
    for (const auto& tool : panelTools) tool->runAction(eng::scaleTo(0.3f, 0));
    if (n >= 1 && n <= kToolCount)
        panelTools[n - 1]->runAction(eng::sequence({eng::delayTime(0.3f), eng::scaleTo(0.6f, 1.0f)}));

    if (n == 1) {
        // From now on the old beard is a picture in the canvas lying over the new beard.
        coverCanvas->clear({0, 0, 0, 0});
        // The copy must be made before the next line swaps the sprite's picture, or the canvas
        // would show the new beard.
        coverCanvas->drawNode(beardSprite.get());
        beardSprite->setPicture(format("Boy_Beard_%d.png", chosenBeard));
    } else if (n == 4) {
        // The foam moves into the canvas, where the razor can erase it.
        coverCanvas->clear({0, 0, 0, 0});
        coverCanvas->begin();
        for (const auto& foam : foamSpots) coverCanvas->visitNode(foam.get());
        coverCanvas->end();
        // Without this the sprites would stay visible above the canvas and the razor would seem to
        // remove nothing. They remain as check points, tagged 1 by the cream.
        for (const auto& foam : foamSpots) foam->setOpacity(0);
        for (const auto& cut : razorCuts) {
            // Gives 200 to 255. rubCuts takes this away in steps of 5, so the start value sets how
            // long a cut must be rubbed.
            cut->setOpacity(200 + int(eng::random32() % 56));
            cut->setRotation(randomIn(45, 270));
            cut->setScale(randomIn(0.6f, 0.4f));
        }
    }
}

// Goes from picture to world to scene coordinates, so the result follows the tool's current
// position. Callers must place the tool first.
Vec2 BoyBeardSalon::toolTip(int index) const {
    const auto& tool = useTools[size_t(index)];
    if (index == Rubber) return tool->position();
    return convertToNodeSpace(tool->convertToWorldSpace(kToolTips[index]));
}

// The panel tools' positions are in the panel's space, while the hand-held tools that fly back to
// them move in the scene's.
Vec2 BoyBeardSalon::panelToolInScene(int index) const {
    return convertToNodeSpace(toolPanel->convertToWorldSpace(panelTools[size_t(index)]->position()));
}

void BoyBeardSalon::onTouchBegan(Vec2) { pickUpTool(); }

void BoyBeardSalon::pickUpTool() {
    // A running delay on the background means tools are still changing or flying back.
    if (background->numberOfRunningActions() != 0) return;
    // The tools are children of the panel, so the touch is brought into the panel's space before
    // the hit test.
    const Vec2 onPanel = toolPanel->convertToNodeSpace(convertToWorldSpace(touchPoint));
    for (int i = 0; i < kToolCount; ++i) {
        const auto& tool = panelTools[size_t(i)];
        if (!hitsTarget(*tool, onPanel) || tool->opacity() != kReady) continue;
        TapItem();
        whichTool = i;
        useTools[size_t(i)]->setPosition(touchPoint + kAboveFinger);
        tool->setOpacity(0);
        // The looping sound's id is kept so that trimBeard or putToolBack can stop it.
        if (i == Trimmer) trimmerSoundId = eng::audio().playEffect("Trimmer.mp3", true, 1.0f, 0.0f, 1.0f);
        // Stays visible on the panel, yet cannot be picked up twice.
        if (i == Rubber) tool->setOpacity(254);
        return;
    }
}

void BoyBeardSalon::onTouchMoved(Vec2 point, Vec2 previous) {
    // Also covers the rest of a touch whose tool has just finished its work.
    if (whichTool == -1) return;
    // Must come before the switch, because the work below measures from where the tool now stands.
    useTools[size_t(whichTool)]->setPosition(touchPoint + kAboveFinger);
    switch (whichTool) {
        case Scissors: cutHair(); break;
        case Trimmer: trimBeard(point, previous); break;
        case Cream: layFoam(); break;
        case Razor: shave(point, previous); break;
        case Rubber: rubCuts(); break;
        case Forceps: pluckEyebrow(); break;
        default: break;
    }
}

// Drops a copy, so the caller can remove the original at once. The fall lasts 2 to 3 s, drifts up
// to 50 to either side and removes itself at the end.
void BoyBeardSalon::dropHair(const eng::Sprite& hair, int zOrder, bool fade) {
    auto fallen = createSprite(this, hair.picture(), hair.position(), unsigned(zOrder), 1, 1);
    fallen->setRotation(hair.rotation());
    const float d = randomIn(2, 1);
    const float dx = randomIn(-50, 100);
    const float turn = (eng::random32() & 1) ? 360.0f : -360.0f;
    std::vector<eng::ActionRef> together = {eng::jumpBy(d, {dx, -1500}, 100, 1), eng::rotateBy(d, turn)};
    if (fade) together.push_back(eng::fadeOut(d));
    fallen->runAction(eng::sequence({eng::spawn(together), eng::removeSelf()}));
}

void BoyBeardSalon::cutHair() {
    const auto& scissors = useTools[Scissors];
    if (scissors->numberOfRunningActions() != 0) return;  // one cut per 0.2 s
    const Vec2 tip = toolTip(Scissors);
    // Cuts one hair per call. Erasing inside the loop is sound because the method returns before
    // the iterator is used again.
    for (auto it = beardHairs.begin(); it != beardHairs.end(); ++it) {
        if (!(*it)->boundingBox().containsPoint(tip)) continue;
        scissors->runAction(eng::animate({"BS_UseTool_1_2.png", "BS_UseTool_1_1.png"}, 0.1f));
        // This reference keeps the sprite alive after it leaves the list, since dropHair still
        // reads its picture, position and rotation.
        auto hair = *it;
        beardHairs.erase(it);
        playSFX("scissor cut.mp3");
        dropHair(*hair, 0, false);
        hair->removeFromParent();
        if (beardHairs.empty()) {
            setParticle(this, screenCenter() + Vec2(0, -145), false);
            finishTool(Scissors);
        }
        return;
    }
}

void BoyBeardSalon::erase(eng::Sprite& eraser, Vec2 point, Vec2 previous) {
    // One mark per whole unit of movement. From (100, 200) to (104, 200) n is 4, and the marks
    // fall at x 104, 103, 102 and 101, each raised by 80. Moves shorter than 2 units draw nothing.
    const int n = int(point.distance(previous));
    if (n <= 1) return;
    coverCanvas->begin();
    for (int k = 0; k < n; ++k) {
        eraser.setPosition(point + (previous - point) * (float(k) / float(n)) + kAboveFinger);
        coverCanvas->visitNode(&eraser);
    }
    coverCanvas->end();
}

bool BoyBeardSalon::markCheckPoints(int index) {
    const Vec2 tip = toolTip(index);
    bool all = true;
    // Runs through the whole list without stopping early, since the tip may lie in several
    // overlapping spots. Only the tip's present place counts, not the stretch drawn by erase.
    for (const auto& spot : foamSpots) {
        if (spot->tag() != kTagTrimmed && spot->boundingBox().containsPoint(tip)) spot->setTag(kTagTrimmed);
        if (spot->tag() != kTagTrimmed) all = false;
    }
    return all;
}

void BoyBeardSalon::trimBeard(Vec2 point, Vec2 previous) {
    erase(*trimmerEraser_, point, previous);
    if (!markCheckPoints(Trimmer)) return;
    coverCanvas->clear({0, 0, 0, 0});  // the rest of the old beard goes at once
    // finishTool does not stop the sound, and it empties the hand, so the release will not reach
    // putToolBack to do so.
    eng::audio().stopEffect(trimmerSoundId);
    setParticle(this, screenCenter() + Vec2(0, -50), false);
    finishTool(Trimmer);
}

void BoyBeardSalon::layFoam() {
    const Vec2 tip = toolTip(Cream);
    bool left = false;
    for (const auto& spot : foamSpots) {
        // A spot already foamed has tag 1 and is skipped, so its growing is not started over.
        if (spot->tag() == kTagTrimmed && spot->boundingBox().containsPoint(tip)) {
            spot->setTag(kTagFoamed);
            spot->setScale(0);
            spot->setOpacity(255);
            spot->runAction(eng::easeElasticOut(eng::scaleTo(0.5f, 1.0f), 1.0f));
            // A delay on the scene itself serves as the sound's timer and keeps it from restarting
            // on each move. shave and rubCuts use the same timer.
            if (numberOfRunningActions() == 0) {
                playSFX("cream put.mp3");
                runAction(eng::delayTime(0.52f));
            }
        }
        // Asked after the retagging above, so a spot covered in this call no longer counts as
        // open.
        if (spot->tag() == kTagTrimmed) left = true;
    }
    if (left) return;
    setParticle(this, screenCenter() + Vec2(0, -50), false);
    finishTool(Cream);
}

void BoyBeardSalon::shave(Vec2 point, Vec2 previous) {
    if (numberOfRunningActions() == 0) {
        playSFX("razer.mp3");
        runAction(eng::delayTime(0.5f));
    }
    erase(*razorEraser_, point, previous);
    // The cream left each spot at tag 1, so the razor has to pass over all of them afresh.
    if (!markCheckPoints(Razor)) return;
    // Removes what foam is left between the check points, so that the cuts and the new beard show
    // fully.
    coverCanvas->clear({0, 0, 0, 0});
    setParticle(this, screenCenter() + Vec2(0, -50), false);
    finishTool(Razor);
}

void BoyBeardSalon::rubCuts() {
    const Vec2 at = toolTip(Rubber);
    for (const auto& cut : razorCuts) {
        if (cut->opacity() <= 5 || !cut->boundingBox().containsPoint(at)) continue;
        if (numberOfRunningActions() == 0) {
            playSFX("rubSound_3.mp3");
            runAction(eng::delayTime(0.52f));
        }
        // Each move over a cut takes 5 away. From 200, the 39th move reaches 5, which is below 10
        // and becomes 0; from 255 it takes 50 moves.
        cut->setOpacity(cut->opacity() - 5);
        if (cut->opacity() < 10) {
            cut->setOpacity(0);
            setParticle(this, cut->position(), false);
        }
    }
    // Tested after each move, and true only when both cuts are at exactly 0.
    if (std::all_of(razorCuts.begin(), razorCuts.end(), [](const auto& c) { return c->opacity() == 0; }))
        finishTool(Rubber);
}

void BoyBeardSalon::pluckEyebrow() {
    const auto& forceps = useTools[Forceps];
    if (forceps->numberOfRunningActions() != 0) return;  // one pluck per 0.2 s
    const Vec2 tip = toolTip(Forceps);
    // Works as cutHair does: one hair per call, and the method returns straight after changing the
    // list.
    for (auto it = eyebrowHairs.begin(); it != eyebrowHairs.end(); ++it) {
        if (!(*it)->boundingBox().containsPoint(tip)) continue;
        forceps->runAction(eng::animate({"BS_UseTool_6_2.png", "BS_UseTool_6_1.png"}, 0.1f));
        playSFX("p3_forcep sound on eyebrow.mp3");
        auto hair = *it;
        eyebrowHairs.erase(it);
        // Over the hairs still on the brow while it falls.
        dropHair(*hair, 1, true);
        hair->removeFromParent();
        if (eyebrowHairs.empty()) {
            setParticle(this, {302, 708}, false);
            setParticle(this, {475, 708}, false);
            finishTool(Forceps);
        }
        return;
    }
}

void BoyBeardSalon::finishTool(int index) {
    // Blocks picking up while the tool flies back for 0.45 s; setTool then adds its own delay.
    background->runAction(eng::delayTime(1.0f));
    whichTool = -1;  // the rest of this touch moves nothing
    const auto& inHand = useTools[size_t(index)];
    inHand->runAction(eng::sequence({
        eng::moveTo(0.45f, panelToolInScene(index)),
        eng::callFunc([this, index] {
            panelTools[size_t(index)]->setOpacity(kReady);
            // index counts from 0 and setTool from 1, so + 2 names the next tool: Scissors (0)
            // leads to 2, the trimmer. Forceps (5) leads to 7, which offers nothing.
            setTool(index + 2);
            if (index == Forceps) {
                // The choice is stored here and nowhere earlier, so leaving the scene before the
                // last hair is plucked keeps WhichBeard at 0.
                WhichBeard = chosenBeard;
                setParticle(this, screenCenter(), true);
                showNextButton(0.3f);
            }
        }),
        eng::callFunc([this, index] { useTools[size_t(index)]->setPosition(kParked); }),
    }));
}

void BoyBeardSalon::onTouchEnded(Vec2) {
    // After finishTool the hand is already empty, so a finished tool is not sent back a second
    // time.
    if (whichTool != -1) putToolBack();
}

// Sends an unfinished tool back without calling setTool. Hairs, tags and opacities stay as they
// are, so the next pick-up carries on from there.
void BoyBeardSalon::putToolBack() {
    const int index = whichTool;
    // Slightly longer than the 0.45 s flight, so the tool cannot be taken again before it has been
    // parked.
    background->runAction(eng::delayTime(0.5f));
    eng::audio().stopEffect(trimmerSoundId);
    whichTool = -1;
    useTools[size_t(index)]->runAction(eng::sequence({
        eng::moveTo(0.45f, panelToolInScene(index)),
        eng::callFunc([this, index] { panelTools[size_t(index)]->setOpacity(kReady); }),
        eng::callFunc([this, index] { useTools[size_t(index)]->setPosition(kParked); }),
    }));
}
