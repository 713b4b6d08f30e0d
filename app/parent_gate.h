#pragma once
// The parent's gate: before anything that leaves the game or reaches out (more apps, the privacy
// policy, sharing), a grown-up holds the padlock for three seconds, then lifts the finger. A
// young child does not pass it by chance: a tap, a quick press, a slide off the padlock, a second
// finger or a palm starts it over, and the gate passes only on the lift, so what it opens opens
// on that gesture (the page delivers a touch inside the browser's own handler, which a popup
// blocker lets through). Tapping outside the panel, or the back key, closes it.
//
// A popup over the scene's layer (tag 333, as the exit popup), so the scene's own handling waits.
#include <functional>

#include "app/scene_class.h"
#include "engine/input/input.h"

class ParentGate : public eng::Layer {
public:
    // Opens the gate over layer; onPass runs once, on the lift that passes it, after the gate has
    // gone (a screenshot then does not show it). Null when one is open already.
    static ParentGate* open(eng::Node* layer, std::function<void()> onPass);
    bool init();
    std::string className() const override { return "ParentGate"; }

    static constexpr float kHoldSeconds = 3.0f;
    static constexpr int kTag = 333;

    eng::Ref<eng::Sprite> gatePanel;
    eng::Ref<eng::Sprite> holdButton;
    eng::Ref<eng::Sprite> holdFill;  // a gold halo growing out from under the padlock while held
    static constexpr float kFillStart = 0.75f, kFillEnd = 1.25f;

private:
    bool touchBegan(const eng::Touch& touch);
    void touchMoved(const eng::Touch& touch);
    void touchEnded(const eng::Touch& touch);
    void startOver();
    bool onPadlock(eng::Vec2 world) const;
    std::function<void()> onPass_;
    eng::Ref<eng::TouchListener> touchListener_;
    bool holding_ = false, closing_ = false;
    double heldSince_ = 0;
};
