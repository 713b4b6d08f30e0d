#pragma once
// Timed actions. Times compare with a 1e-4 s tolerance, so at 60 fps a 0.2 s action ends on the
// 12th frame. Sequences carry leftover time into the next step. Moves are additive: each step adds
// its change along the path, so a node placed by hand during a move keeps that placement.
// Opacity and colour are truncated to integers while they interpolate.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"

namespace eng {

class Node;

class Action {
public:
    virtual ~Action() = default;
    // Called when the action starts on its target.
    virtual void start(Node* target);
    // Advances by dt seconds; returns the time left over once the action is done (0 while it
    // runs).
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Endless actions (repeat forever) never finish.
    virtual bool isEndless() const { return false; }
    // Total length in seconds (0 for instant actions, a large value for endless ones).
    virtual float duration() const = 0;
    // A fresh, unstarted copy (repeat and repeat forever restart their inner action).
    virtual std::shared_ptr<Action> clone() const = 0;
    // Called when the action is stopped before it ends (composites stop what they run).
    virtual void stop() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    Node* target() const { return target_; }

protected:
    Node* target_ = nullptr;
    bool stopped_ = false;
};

using ActionRef = std::shared_ptr<Action>;

// Interval actions: move, jump, scale, rotate, fade, tint, wait.
ActionRef moveTo(float seconds, Vec2 to);
ActionRef moveBy(float seconds, Vec2 by);
// y = height·4·f·(1−f) + Δy·t, f = (t·jumps) mod 1.
ActionRef jumpBy(float seconds, Vec2 by, float height, int jumps);
ActionRef scaleTo(float seconds, float s);
ActionRef scaleTo(float seconds, float sx, float sy);
ActionRef scaleBy(float seconds, float s);
ActionRef rotateTo(float seconds, float degrees);
ActionRef rotateBy(float seconds, float degrees);
ActionRef fadeTo(float seconds, int opacity);
ActionRef fadeIn(float seconds);
ActionRef fadeOut(float seconds);
ActionRef tintTo(float seconds, uint8_t r, uint8_t g, uint8_t b);
ActionRef delayTime(float seconds);
// Frame animation: shows each picture for secondsPerFrame.
ActionRef animate(std::vector<std::string> pictures, float secondsPerFrame, bool restoreOriginal = false);
// Cardinal spline through points (end points repeated), s = (1 − tension)/2, time shared
// equally between segments.
ActionRef cardinalSplineTo(float seconds, std::vector<Vec2> points, float tension);

// Composition.
ActionRef sequence(std::vector<ActionRef> actions);
ActionRef spawn(std::vector<ActionRef> actions);
ActionRef repeat(ActionRef action, uint32_t times);
ActionRef repeatForever(ActionRef action);

// Instant actions.
ActionRef callFunc(std::function<void()> fn);
ActionRef removeSelf();
ActionRef show();
ActionRef hide();
ActionRef place(Vec2 p);

// Easing.
ActionRef easeBounceIn(ActionRef action);
ActionRef easeBounceOut(ActionRef action);
ActionRef easeElasticOut(ActionRef action, float period = 0.3f);
ActionRef easeSineInOut(ActionRef action);

// The easing curves themselves (t in [0, 1]), for tests.
float bounceOut(float t);
float bounceIn(float t);
float elasticOut(float t, float period);
// One cardinal-spline segment from p1 to p2 (p0, p3 its neighbours), t in [0, 1].
Vec2 cardinalSplineAt(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float tension, float t);

}  // namespace eng
