/*
 * Builds a popup that runs a callback only after the padlock has been held long enough and
 * released while still on it. init puts up the shade, panel and touch listener. The touch handlers
 * then share two flags, one for a hold under way and one for a touch that began outside the panel,
 * and startOver drops the hold when it breaks.
 */
#include "app/parent_gate.h"

#include "app/helpers.h"
#include "app/touch_target.h"
#include "engine/action/action.h"
#include "engine/base/log.h"
#include "engine/scene/stage.h"

ParentGate* ParentGate::open(eng::Node* layer, std::function<void()> onPass) {
    // A child already carrying the tag blocks a second gate, so a double tap opens one.
    if (!layer || layer->childByTag(kTag)) return nullptr;
    auto gate = createLayer<ParentGate>();
    if (!gate) return nullptr;
    gate->onPass_ = std::move(onPass);
    gate->setName("parentGate");
    layer->addChild(gate, 1000, kTag);
    eng::log("ParentGate: open");
    return gate.get();
}

bool ParentGate::init() {
    // Scaled 5 so it covers the screen however the layer under it is squeezed.
    auto shade = eng::ColorLayer::create({0, 0, 0, 255});
    shade->setName("gateShade");
    shade->setScale(5);
    shade->setOpacity(150);
    addChild(shade, 0);

    gatePanel = createSprite(this, "Gate_Panel.png", screenCenter(), 1, 1, 1);
    gatePanel->setName("gatePanel");
    const eng::Size panel = gatePanel->contentSize();
    holdFill = createSprite(gatePanel.get(), "Gate_Fill.png", {panel.width / 2, panel.height / 2 - 5}, 0, 1, 1);
    holdFill->setName("holdFill");
    // Replaces the uneven 0 and 1 scales given at creation, so the halo grows evenly on both axes.
    holdFill->setScale(kFillStart);
    holdButton = createSprite(gatePanel.get(), "Gate_Hold.png", {panel.width / 2, panel.height / 2 - 5}, 1, 1, 1);
    holdButton->setName("holdButton");

    touchListener_ = eng::TouchListener::create();
    touchListener_->onBegan = [this](const eng::Touch& t) { return touchBegan(t); };
    touchListener_->onMoved = [this](const eng::Touch& t) { touchMoved(t); };
    touchListener_->onEnded = [this](const eng::Touch& t) { touchEnded(t); };
    // Another finger or a palm takes the touch from the gate (a listener holds one): over again.
    touchListener_->onCancelled = [this](const eng::Touch&) { startOver(); };
    addTouchListener(touchListener_);
    return true;
}

bool ParentGate::onPadlock(eng::Vec2 world) const {
    // The button's box is in the panel's coordinates, so the world point is converted to those
    // first.
    return hitsTarget(*holdButton, gatePanel->convertToNodeSpace(world));
}

bool ParentGate::touchBegan(const eng::Touch& touch) {
    if (onPadlock(touch.location)) {
        TapButton();
        holding_ = true;
        heldSince_ = eng::Stage::shared().time();
        // A shrink begun by startOver may still be running and would fight the new growth.
        holdFill->stopAllActions();
        holdFill->setScale(kFillStart);
        holdFill->runAction(eng::scaleTo(kHoldSeconds, kFillEnd));
        return true;
    }
    const eng::Vec2 inPanel = gatePanel->parent()->convertToNodeSpace(touch.location);
    // Outside the panel: closed on the lift, nothing opened (the scene under it, seeing the gate
    // still open as the touch began, leaves that touch alone).
    closing_ = !gatePanel->boundingBox().containsPoint(inPanel);
    // A touch on the panel but off the padlock is not taken.
    return closing_;
}

void ParentGate::touchMoved(const eng::Touch& touch) {
    // Sliding back on does not resume the hold; that takes a new touch.
    if (holding_ && !onPadlock(touch.location)) startOver();
}

void ParentGate::touchEnded(const eng::Touch& touch) {
    if (closing_) {
        TapButton();
        removeFromParent();
        return;
    }
    if (!holding_) return;
    // Pressed at 10.0 s, a lift at 12.9 s fails and one at 13.0 s passes, if still on the padlock.
    const bool held = eng::Stage::shared().time() - heldSince_ >= kHoldSeconds && onPadlock(touch.location);
    startOver();
    if (!held) {
        eng::logDetail("ParentGate: let go after %.2f s", eng::Stage::shared().time() - heldSince_);
        return;
    }
    eng::log("ParentGate: passed");
    // Moved to a local first: removal may free the gate, and the callback must not depend on its
    // members by then.
    auto pass = std::move(onPass_);
    onPass_ = nullptr;
    removeFromParent();
    if (pass) pass();
}

void ParentGate::startOver() {
    holding_ = false;
    holdFill->stopAllActions();
    holdFill->runAction(eng::scaleTo(0.2f, kFillStart));
}
