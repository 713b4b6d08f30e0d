/*
 * Runs the hair styling from the style popup to the finished hairstyle. setTool is the single
 * place that moves on: it raises currentStep, parks the guides and sets up that row of the chosen
 * style's step table. A touch on a guide sets whichTool, moves collect visitedPoints and paint a
 * trail, and checkPointsVisited calls setTool again only when the points were met in tracing
 * order. Running actions double as state: a wait on the background blocks touches, and the jewel's
 * pulse means there is still work to do. A style has to be chosen before setTool runs, because
 * style 0 has an empty table.
 */
#include "activities/grooming/HairDesign.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "activities/grooming/hair_steps.h"
#include "app/game_state.h"
#include "app/helpers.h"
#include "engine/action/action.h"
#include "engine/base/registry.h"
#include "engine/render/texture_cache.h"

namespace {

// Far outside the design area, so the bounding box of a parked guide cannot contain a touch;
// onTouchBegan tests all guides and relies on this.
constexpr eng::Vec2 kParked{100000, 100000};
constexpr eng::Vec2 kHairPosition{376, 717};
constexpr int kPopupShadeTag = 333;
constexpr int kPopupPanelTag = 334;
constexpr int kPopupZ = 500;
constexpr int kGuideCount = 3;
// Half the side of the square around the finger in which a check point counts as passed.
constexpr float kCheckHalfSide = 40;
// Seconds that must pass between two starts of the rubbing sound while the finger moves.
constexpr float kRubInterval = 0.79f;

// Fractions of each guide picture's size. The anchor is the pivot for position, rotation and
// mirroring; the index is the same as in kGuidePoints and in a step row's guide.
constexpr eng::Vec2 kGuideAnchors[kGuideCount] = {{0.1f, 0.5f}, {0.2f, 0.01f}, {0.96f, 0.48f}};

// Along each guide's drawn path, in the guide picture's own coordinates, in tracing order.
const std::vector<eng::Vec2> kGuidePoints[kGuideCount] = {
    {{41, 110}, {128, 110}, {215, 110}, {305, 110}, {480, 110}},
    {{49, 49}, {37, 123}, {76, 202}, {178, 260}, {297, 271}},
    {{346, 142}, {178, 36}, {56, 131}, {78, 240}, {269, 285}},
};

const eng::Color3B kWhite{255, 255, 255};
const eng::Color3B kChosenTint{200, 200, 150};

std::string indexed(const char* field, int i) { return std::string(field) + "[" + std::to_string(i) + "]"; }

// Both numbers count from 1: style 2, picture 3 gives "HD_HairStep_2_3.png".
std::string hairStepPicture(int style, int number) {
    char name[64];
    std::snprintf(name, sizeof name, "HD_HairStep_%d_%d.png", style, number);
    return name;
}

eng::ActionRef pulseForever() {
    return eng::repeatForever(eng::sequence({eng::scaleTo(0.3f, 0.9f), eng::scaleTo(0.3f, 1.0f)}));
}

// Only the first hair picture is listed, since the style is not known yet; confirmStyle asks for
// the others.
std::vector<std::string> hairPictures() {
    return joined({{"HD_Bg.png", "HD_HairStep_1_1.png", "HD_ToolJewelry.png", "SelectionPopup.png", "setting_Right.png"},
                   numberedRange("HD_Hint_%d.png", 1, 3),
                   numberedRange("HD_PopupItem_%d.png", 1, 5)});
}

const ActivityFrame::Values kValues{.level = 2, .nextScene = "girl_dressup", .pictures = hairPictures};

}  // namespace

ENG_REGISTER_SCENE(HairDesign, ActivityFrame::facts(kValues));

HairDesign::HairDesign() : ActivityFrame(kValues) {}

bool HairDesign::setUpScene() {
    const float W = designWidth();
    const eng::Vec2 centre = screenCenter();

    background = createSprite(this, "HD_Bg.png", centre, 0, 1, 1);
    background->setName("background");

    hairPicture = createSprite(this, "HD_HairStep_1_1.png", kHairPosition, 0, 1, 1);
    hairPicture->setName("hairPicture");

    // Waits 1000 units right of the centre, at the height where the Jewel step wants it, so that
    // step slides it in sideways.
    jewelryTool = createSprite(this, "HD_ToolJewelry.png", {W / 2 + 1000, 200}, 0, 1, 1);
    jewelryTool->setName("jewelryTool");

    strokeGuides.clear();
    for (int i = 0; i < kGuideCount; ++i) {
        char picture[32];
        std::snprintf(picture, sizeof picture, "HD_Hint_%d.png", i + 1);
        auto guide = createSprite(this, picture, kParked, 0, 1, 1);
        guide->setName(indexed("strokeGuides", i));
        strokeGuides.push_back(guide);
    }

    // The tag is the number of the hair picture reached so far, and the steps count up from it. It
    // has to agree with the picture created above.
    hairPicture->setTag(1);
    // The jewel's pulse doubles as "hairstyle not finished": the final step stops it.
    jewelryTool->runAction(pulseForever());

    for (int i = 0; i < kGuideCount; ++i) {
        strokeGuides[i]->setAnchor(kGuideAnchors[i]);
        guidePoints[i] = kGuidePoints[i];
    }

    // paintTrail stamps scene points into this canvas without converting them, so its size and
    // position must go on matching the design area.
    brushCanvas = eng::Canvas::create(int(W), int(designHeight()));
    brushCanvas->setName("brushCanvas");
    addChild(brushCanvas, 0);
    brushCanvas->setPosition(centre);

    scheduleOnce([this] { selectHairStyle(); }, 1.8f, "selectHairStyle");

    // 0 means no step has begun; the first setTool makes it 1, which reads row 0 of the table.
    currentStep = 0;
    visitedPoints.clear();
    reSetWhichTool();
    return true;
}

// -1 stands for no guide held, and onTouchMoved then ignores the finger.
void HairDesign::reSetWhichTool() { whichTool = -1; }

// ---------------------------------------------------------------------------------------------
// The style popup.

void HairDesign::selectHairStyle() {
    const float W = designWidth(), H = designHeight();
    const eng::Vec2 c = screenCenter();

    auto shade = eng::ColorLayer::create(eng::Color4B{0, 0, 0, 255});
    shade->setName("popupShade");
    addChild(shade, kPopupZ, kPopupShadeTag);
    shade->setScale(5);
    shade->setOpacity(0);
    shade->runAction(eng::fadeTo(1.0f, 150));

    auto panel = createSprite(this, "SelectionPopup.png", c, kPopupZ, 1, 1);
    panel->setName("popupPanel");
    panel->setTag(kPopupPanelTag);
    panel->setOpacity(0);
    panel->runAction(eng::fadeTo(1.0f, 255));

    // The order is that of the item pictures: entry i belongs to style i + 1.
    const eng::Vec2 itemPositions[kHairStyleCount] = {
        {c.x - 180, c.y + 280}, {c.x + 180, c.y + 280}, {c.x, c.y},
        {c.x - 180, c.y - 280}, {c.x + 180, c.y - 280},
    };
    styleItems.clear();
    for (int i = 0; i < kHairStyleCount; ++i) {
        char picture[32];
        std::snprintf(picture, sizeof picture, "HD_PopupItem_%d.png", i + 1);
        auto item = createSprite(this, picture, itemPositions[i], kPopupZ, 1, 1);
        item->setName(indexed("styleItems", i));
        item->setOpacity(0);
        item->runAction(eng::fadeTo(1.0f, 255));
        styleItems.push_back(item);
    }

    // No area until a style is chosen, so the popup cannot be closed without a choice.
    confirmButton = createSprite(this, "setting_Right.png", {W - 55, H - 55 + topShift}, kPopupZ, 0, 0);
    confirmButton->setName("confirmButton");
}

void HairDesign::onPopupTouchBegan(eng::Vec2 point) {
    // The popup shares the toolbar gate: after a confirmation it stays shut while the popup fades.
    if (!toolbarOpen()) return;
    if (confirmButton && confirmButton->boundingBox().containsPoint(point)) {
        confirmStyle();
        return;
    }
    for (int i = 0; i < int(styleItems.size()); ++i) {
        if (styleItems[i]->boundingBox().containsPoint(point)) {
            chooseStyle(i);
            return;
        }
    }
}

void HairDesign::confirmStyle() {
    TapButton();
    // 254 looks like full opacity but keeps the gate shut until the fade reaches 255. Its 1.5 s
    // outlast the popup's 1 s fade, so no tap reaches items that are on their way out.
    homeButton->setOpacity(254);
    homeButton->runAction(eng::fadeTo(1.5f, 255));

    // The arrow's own pulse would fight the closing animation.
    confirmButton->stopAllActions();
    confirmButton->runAction(eng::sequence({eng::scaleTo(0.2f, 0.9f), eng::scaleTo(0.2f, 1.0f),
                                            eng::scaleTo(0.3f, 0.0f), eng::removeSelf()}));

    // No field holds the shade or the panel, so they are found by tag.
    for (int tag : {kPopupShadeTag, kPopupPanelTag}) {
        if (eng::Node* node = childByTag(tag)) node->runAction(eng::sequence({eng::fadeOut(1.0f), eng::removeSelf()}));
    }
    for (auto& item : styleItems) item->runAction(eng::sequence({eng::fadeOut(1.0f), eng::removeSelf()}));

    // The chosen style's pictures, decoded in the background before its steps show them.
    std::vector<std::string> steps;
    // Picture 1 plus at most one new picture per row gives the upper bound: a table of 6 rows asks
    // for pictures 1 to 7.
    for (int n = 1; n <= int(hairStepTable(chosenStyle).size()) + 1; ++n) steps.push_back(hairStepPicture(chosenStyle, n));
    eng::TextureCache::shared().want(steps);

    // While this wait runs, nothing in the play area reacts.
    background->runAction(eng::sequence({eng::delayTime(1.0f), eng::callFunc([this] { setTool(); })}));
}

void HairDesign::chooseStyle(int index) {
    // The first choice starts the pulse, which also grows the arrow from scale 0 and so makes it
    // tappable. Later choices find it running and must not stack a second one.
    if (confirmButton->numberOfRunningActions() == 0) confirmButton->runAction(pulseForever());
    TapItem();
    chosenStyle = index + 1;
    // Clears the tint of whichever item was chosen before, so that just one item stays marked.
    for (auto& item : styleItems) {
        item->setColor(kWhite);
        for (auto& child : item->children()) child->setColor(kWhite);
    }
    styleItems[index]->setColor(kChosenTint);
}

// ---------------------------------------------------------------------------------------------
// The steps.

void HairDesign::parkGuides() {
    for (int i = 0; i < int(strokeGuides.size()); ++i) {
        auto& guide = strokeGuides[i];
        guide->setPosition(kParked);
        guide->setRotation(0);
        guide->setScale(1, 1);
        guide->setFlipX(false);
        guide->setFlipY(false);
        // placeGuide may have mirrored the anchor, so it has to be put back along with the flips.
        guide->setAnchor(kGuideAnchors[i]);
    }
}

// A mirror is a flip, never a negative scale. The anchor is mirrored with the picture, so the
// flipped guide lies exactly where a mirror about its anchor would put it.
void HairDesign::placeGuide(int i, eng::Vec2 position, float rotation, float scaleX, float scaleY) {
    // Example: guide 0 has anchor x 0.1. With scaleX -1 it is flipped and anchored at 0.9, so a
    // spot at 0.3 of the width, formerly 0.2 right of the anchor, now shows at 0.7, which is 0.2
    // left of it.
    auto& guide = strokeGuides[i];
    const eng::Vec2 a = kGuideAnchors[i];
    guide->setFlipX(scaleX < 0);
    guide->setFlipY(scaleY < 0);
    guide->setAnchor({scaleX < 0 ? 1 - a.x : a.x, scaleY < 0 ? 1 - a.y : a.y});
    guide->setScale(std::fabs(scaleX), std::fabs(scaleY));
    guide->setRotation(rotation);
    guide->setPosition(position);
}

eng::Vec2 HairDesign::guidePointInScene(int i, int k) const {
    const auto& guide = strokeGuides[i];
    eng::Vec2 p = guidePoints[i][k];
    const eng::Size size = guide->contentSize();
    // The node transform covers position, rotation, scale and anchor but not the flips, so the
    // point is mirrored inside the picture first. In a picture 500 wide, x = 41 would become 459.
    if (guide->flipX()) p.x = size.width - p.x;
    if (guide->flipY()) p.y = size.height - p.y;
    return guide->localToParent().apply(p);
}

void HairDesign::advanceHairPicture() {
    hairPicture->setTag(hairPicture->tag() + 1);
    hairPicture->setPicture(hairStepPicture(chosenStyle, hairPicture->tag()));
}

// Reached from three places: the wait after the popup, a tap on the jewel and a completed trace.
// Beyond the last row it only parks the guides and falls through to the check at the end.
void HairDesign::setTool() {
    ++currentStep;
    parkGuides();
    if (currentStep != 1) setParticle(this, hairPicture->position(), false);

    const auto table = hairStepTable(chosenStyle);
    if (currentStep >= 1 && currentStep <= int(table.size())) {
        const HairStepRow& row = table[currentStep - 1];
        switch (row.kind) {
            case HairStepKind::Guide:
                // Only zero or not zero counts here. The number shown comes from the tag plus one,
                // so the table's values must rise without gaps to stay true.
                if (row.hairPicture != 0) advanceHairPicture();
                placeGuide(row.guide, row.position, row.rotation, row.scaleX, row.scaleY);
                break;
            case HairStepKind::Jewel:
                advanceHairPicture();
                jewelryTool->runAction(eng::moveTo(1.0f, {designWidth() / 2, 200}));
                break;
            case HairStepKind::Final:
                // Ends the pulse and also a slide still under way, which would otherwise pull the
                // jewel off the hair. With no action left, the check below shows the next button.
                jewelryTool->stopAllActions();
                jewelryTool->setPosition(hairPicture->position());
                // The finished picture must line up with the hair, whatever the pulse left.
                jewelryTool->setScale(1);
                // The hair sprite keeps its picture; only its tag moves on, to name the finished
                // picture that the jewel sprite now shows.
                hairPicture->setTag(hairPicture->tag() + 1);
                jewelryTool->setPicture(hairStepPicture(chosenStyle, hairPicture->tag()));
                break;
        }
    }

    if (jewelryTool->numberOfRunningActions() == 0) {
        setParticle(this, screenCenter(), true);
        showNextButton();
    }
}

// ---------------------------------------------------------------------------------------------
// Touches outside the popup.

void HairDesign::onTouchBegan(eng::Vec2 point) {
    // Points already collected mean a trace is in progress, so a further touch must not switch
    // guides.
    if (background->numberOfRunningActions() > 0 || !visitedPoints.empty()) return;
    if (jewelryTool->numberOfRunningActions() > 0 && jewelryTool->boundingBox().containsPoint(point)) {
        TapItem();
        setTool();
        return;
    }
    // setTool parks all guides before it places one, so at most one can be hit. The whole bounding
    // box counts, not just the drawn stroke.
    for (int i = 0; i < int(strokeGuides.size()); ++i) {
        if (strokeGuides[i]->boundingBox().containsPoint(point)) {
            whichTool = i;
            return;
        }
    }
}

void HairDesign::onTouchMoved(eng::Vec2 point, eng::Vec2 previous) {
    if (whichTool == -1) return;

    // A wait on the scene node itself serves as the sound's timer, so another action run on this
    // node would mute the rubbing.
    if (numberOfRunningActions() == 0) {
        playSFX("towel RUB.mp3");
        runAction(eng::delayTime(kRubInterval));
    }

    paintTrail(point, previous);

    // A finger at (300, 400) passes the points with x from 260 to 340 and y from 360 to 440.
    const eng::Rect square(point.x - kCheckHalfSide, point.y - kCheckHalfSide, 2 * kCheckHalfSide,
                           2 * kCheckHalfSide);
    const auto& points = guidePoints[whichTool];
    for (int k = 0; k < int(points.size()); ++k) {
        if (!square.containsPoint(guidePointInScene(whichTool, k))) continue;
        if (visitedPoints.size() >= points.size()) continue;
        // Points are compared by value, so the points of one guide must all differ; a repeated one
        // would never be counted and the trace could not be completed.
        bool seen = false;
        for (const auto& v : visitedPoints) seen = seen || v == points[k];
        if (!seen) visitedPoints.push_back(points[k]);
        // The return is needed: checkPointsVisited sets whichTool to -1, and another pass would
        // use that as an index.
        if (visitedPoints.size() == points.size()) {
            checkPointsVisited();
            return;
        }
    }
}

void HairDesign::paintTrail(eng::Vec2 current, eng::Vec2 previous) {
    // One stamp per whole unit of distance, going back from the current point. For 5 units the
    // fractions are 0, 0.2, 0.4, 0.6 and 0.8; the previous point itself is left out.
    const int d = int(current.distance(previous));
    if (d <= 1) return;
    auto stamp = eng::Sprite::create("brush.png");
    stamp->setBlendFunc(eng::BlendFunc::normal());
    brushCanvas->begin();
    for (int i = 0; i < d; ++i) {
        stamp->setPosition(current + (previous - current) * (float(i) / float(d)));
        brushCanvas->visitNode(stamp.get());
    }
    brushCanvas->end();
}

void HairDesign::onTouchEnded(eng::Vec2 point) {
    (void)point;
    // Lifting the finger early discards the points collected, so a trace has to be made in one
    // stroke.
    checkPointsVisited();
}

void HairDesign::checkPointsVisited() {
    brushCanvas->clear(eng::Color4F{0, 0, 0, 0});
    if (whichTool != -1) {
        const auto& points = guidePoints[whichTool];
        const size_t n = points.size();
        if (visitedPoints.size() >= n) {
            // Compares position by position, so order matters: meeting the points as 0, 2, 1, 3, 4
            // matches only three of five, and the step is not passed.
            size_t matched = 0;
            for (size_t i = 0; i < n; ++i) matched += visitedPoints[i] == points[i] ? 1 : 0;
            if (matched == n) setTool();
        }
    }
    // Comes after the comparison, which needs the points; onTouchBegan accepts no new touch until
    // the list is empty.
    visitedPoints.clear();
    reSetWhichTool();
}
