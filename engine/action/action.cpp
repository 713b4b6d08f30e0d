/*
 * Turns elapsed seconds into changes on a node, through small action objects that can be nested. A
 * caller starts an action on its target, then steps it with each frame's time; timed leaves
 * convert that to a fraction t and pass it to update, while composites forward the step to their
 * children and return what time is left. State read from the node, such as its scale or colour, is
 * captured in start, so start must come before step, and starting again replays the same object
 * from the node's current state. Easing drives a timed leaf's update directly, with a curved t.
 * The factory functions at the end are how other code obtains these types, which are private to an
 * unnamed namespace.
 */
#include "engine/action/action.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "engine/base/log.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/node.h"

namespace eng {
namespace {
// In seconds. It decides when a timed action counts as finished and when Animate moves to its next
// picture.
constexpr float kTolerance = 1e-4f;
// Serves both as the duration of endless actions and as a marker: Sequence and Spawn compare their
// total with it by ==, so it must be assigned whole and never added to.
constexpr float kEndless = FLT_MAX;

// Time-based actions. Elapsed time may start slightly negative: a sequence hands on what its
// previous step overshot or fell short within the tolerance, so timings add up.
class Interval : public Action {
public:
    // A negative length becomes 0, and such an action finishes on its first step.
    explicit Interval(float d) : duration_(std::max(d, 0.0f)) {}
    // Resets all progress, because Repeat starts the same object again each round. Overrides call
    // this first and then read their starting values from the node.
    void start(Node* target) override {
        Action::start(target);
        elapsed_ = 0;
        done_ = false;
        stopped_ = false;
    }
    float step(float dt) override {
        if (done_) return dt;
        elapsed_ += dt;
        // With a duration of 0.5 and 0.45 already elapsed, a dt of 0.1 gives 0.55: update(1) runs
        // and 0.05 is returned. The result can be slightly below zero when the action ends inside
        // the tolerance. For a zero duration a step of 0 or more ends here, before the division
        // below.
        if (elapsed_ >= double(duration_) - kTolerance) {
            done_ = true;
            update(1);
            return float(elapsed_ - duration_);
        }
        // A negative leftover from a previous action can put elapsed_ below zero, so t is held at
        // 0 until it catches up.
        update(float(std::max(0.0, elapsed_ / duration_)));
        return 0;
    }
    bool isDone() const override { return done_; }
    float duration() const override { return duration_; }
    // t in [0, 1] (easing may overshoot).
    virtual void update(float t) = 0;

protected:
    float duration_;
    // Summed in double, as the timers are: a float sum of 1/60 s steps falls behind by a frame
    // within a minute.
    double elapsed_ = 0;
    bool done_ = false;
};

// Supplies clone for a leaf by copying it as its concrete type T, then clearing the progress kept
// in the bases. Fields belonging to T, such as a last position, are copied as they are, so T's own
// start must reset them. The cast holds only if the object really is a T; a class derived from T
// needs its own clone, as MoveTo has.
template <class T>
class IntervalOf : public Interval {
public:
    using Interval::Interval;
    ActionRef clone() const override {
        auto c = std::make_shared<T>(static_cast<const T&>(*this));
        c->target_ = nullptr;
        c->elapsed_ = 0;
        c->done_ = false;
        c->stopped_ = false;
        return c;
    }
};

// Moves add each step's change along their path, so hand placement during a move is kept.
class MoveBy : public IntervalOf<MoveBy> {
public:
    MoveBy(float d, Vec2 by) : IntervalOf(d), by_(by) {}
    void start(Node* t) override {
        IntervalOf::start(t);
        last_ = 0;
    }
    void update(float t) override {
        // With by_ = (100, 0), going from t = 0.25 to 0.5 adds 25 to x. The differences add up to
        // exactly one by_ at t = 1, even when an easing curve goes past 1 and comes back, since
        // the difference is then negative.
        target_->setPosition(target_->position() + by_ * (t - last_));
        last_ = t;
    }

protected:
    Vec2 by_;
    float last_ = 0;
};

// Works out its offset at start and otherwise runs as a MoveBy. If the node is shifted by 10
// during the move, it ends 10 away from to_.
class MoveTo : public MoveBy {
public:
    MoveTo(float d, Vec2 to) : MoveBy(d, {}), to_(to) {}
    void start(Node* t) override {
        MoveBy::start(t);
        // Must be computed at each start, not in the constructor: inside a sequence the position
        // is known only once the earlier steps have ended.
        by_ = to_ - t->position();
    }
    // The inherited clone would build a plain MoveBy and lose to_.
    ActionRef clone() const override { return std::make_shared<MoveTo>(duration_, to_); }

private:
    Vec2 to_;
};

class JumpBy : public IntervalOf<JumpBy> {
public:
    JumpBy(float d, Vec2 by, float h, int jumps) : IntervalOf(d), by_(by), height_(h), jumps_(jumps) {}
    void start(Node* t) override {
        IntervalOf::start(t);
        last_ = {};
    }
    void update(float t) override {
        // f is the progress within the current hop, and 4·f·(1−f) rises from 0 to 1 at f = 0.5 and
        // falls back. With two jumps, t = 0.25 gives f = 0.5, the top of the first hop.
        float f = std::fmod(t * float(jumps_), 1.0f);
        // When easing pushes t above 1, the remainder would begin another hop; zero keeps the node
        // on the straight line instead.
        if (t >= 1) f = 0;
        const Vec2 p{by_.x * t, height_ * 4 * f * (1 - f) + by_.y * t};
        target_->setPosition(target_->position() + (p - last_));
        last_ = p;
    }

private:
    Vec2 by_;
    float height_;
    int jumps_;
    Vec2 last_;
};

class CardinalSpline : public IntervalOf<CardinalSpline> {
public:
    CardinalSpline(float d, std::vector<Vec2> pts, float tension)
        : IntervalOf(d), points_(std::move(pts)), tension_(tension) {}
    void start(Node* t) override {
        IntervalOf::start(t);
        // The first point is the reference, not a destination: the node is not placed on it but
        // follows the shape of the curve from where it stands. Over the whole run it is displaced
        // by the last point minus the first.
        last_ = at(0);
    }
    void update(float t) override {
        if (points_.empty()) return;
        const Vec2 p = at(t);
        target_->setPosition(target_->position() + (p - last_));
        last_ = p;
    }

private:
    // Maps t to a segment and a local position in it. With three points there are two segments, so
    // t = 0.75 gives 1.5: segment 1, local 0.5. Because t is clamped, an easing curve that
    // overshoots holds the node at an end of the path.
    Vec2 at(float t) const {
        if (points_.empty()) return {};
        const int n = int(points_.size());
        if (n == 1) return points_[0];
        const int segments = n - 1;
        t = std::clamp(t, 0.0f, 1.0f);
        // At t = 1 the product equals the segment count, so the min keeps the last segment and the
        // local position becomes 1.
        int seg = std::min(int(t * float(segments)), segments - 1);
        const float lt = t * float(segments) - float(seg);
        // Indices before the first point or after the last are clamped, which repeats the end
        // points as the missing neighbours.
        auto pt = [&](int i) { return points_[size_t(std::clamp(i, 0, n - 1))]; };
        return cardinalSplineAt(pt(seg - 1), pt(seg), pt(seg + 1), pt(seg + 2), tension_, lt);
    }
    std::vector<Vec2> points_;
    float tension_;
    Vec2 last_;
};

class ScaleTo : public IntervalOf<ScaleTo> {
public:
    ScaleTo(float d, float sx, float sy, bool relative) : IntervalOf(d), sx_(sx), sy_(sy), relative_(relative) {}
    void start(Node* t) override {
        IntervalOf::start(t);
        x0_ = t->scaleX();
        y0_ = t->scaleY();
        // A relative scale multiplies the scale found at start, so repeating a factor of 2 from
        // 1.5 gives 3 and then 6.
        x1_ = relative_ ? x0_ * sx_ : sx_;
        y1_ = relative_ ? y0_ * sy_ : sy_;
    }
    void update(float t) override { target_->setScale(x0_ + (x1_ - x0_) * t, y0_ + (y1_ - y0_) * t); }

private:
    float sx_, sy_;
    bool relative_;
    float x0_ = 1, y0_ = 1, x1_ = 1, y1_ = 1;
};

class RotateTo : public IntervalOf<RotateTo> {
public:
    RotateTo(float d, float deg, bool relative) : IntervalOf(d), deg_(deg), relative_(relative) {}
    void start(Node* t) override {
        IntervalOf::start(t);
        from_ = t->rotation();
        if (relative_) {
            // Used unreduced, so a relative turn of 720 makes two full rotations.
            delta_ = deg_;
        } else {
            // The short way round.
            from_ = std::fmod(from_, 360.0f);
            // From 350 to 10 the difference is −340, which becomes +20: the node turns forward and
            // ends with rotation 370, the same direction as 10.
            delta_ = std::fmod(deg_, 360.0f) - from_;
            if (delta_ > 180) delta_ -= 360;
            if (delta_ < -180) delta_ += 360;
        }
    }
    void update(float t) override { target_->setRotation(from_ + delta_ * t); }

private:
    float deg_;
    bool relative_;
    float from_ = 0, delta_ = 0;
};

class FadeTo : public IntervalOf<FadeTo> {
public:
    FadeTo(float d, int to) : IntervalOf(d), to_(std::clamp(to, 0, 255)) {}
    void start(Node* t) override {
        IntervalOf::start(t);
        from_ = t->opacity();
    }
    // Truncated, so 254 → 255 reaches 255 only at the end.
    void update(float t) override { target_->setOpacity(int(float(from_) + float(to_ - from_) * t)); }

private:
    int to_;
    int from_ = 255;
};

class TintTo : public IntervalOf<TintTo> {
public:
    TintTo(float d, Color3B to) : IntervalOf(d), to_(to) {}
    void start(Node* t) override {
        IntervalOf::start(t);
        from_ = t->color();
    }
    void update(float t) override {
        // The clamp matters when easing takes t past 1: going from 0 to 255 at t = 1.1 gives 280,
        // which would wrap to 24 in a uint8_t.
        auto ch = [t](uint8_t a, uint8_t b) {
            return uint8_t(std::clamp(int(float(a) + (float(b) - float(a)) * t), 0, 255));
        };
        target_->setColor({ch(from_.r, to_.r), ch(from_.g, to_.g), ch(from_.b, to_.b)});
    }

private:
    Color3B to_, from_;
};

// Only the timing of Interval is wanted here, including its leftover, so a wait inside a sequence
// does not lose part of a frame.
class Delay : public IntervalOf<Delay> {
public:
    using IntervalOf::IntervalOf;
    void update(float) override {}
};

class Animate : public IntervalOf<Animate> {
public:
    Animate(std::vector<std::string> pics, float spf, bool restore)
        : IntervalOf(spf * float(pics.size())), pictures_(std::move(pics)), spf_(spf), restore_(restore) {}
    void start(Node* t) override {
        IntervalOf::start(t);
        // On a target that is not a sprite the action still takes its full time but shows nothing,
        // so a sequence around it keeps its timing.
        sprite_ = dynamic_cast<Sprite*>(t);
        if (!sprite_) log("animate: target %s is not a sprite", t ? t->name().c_str() : "?");
        original_ = sprite_ ? sprite_->picture() : std::string();
        // No picture counts as shown yet, so a repeated run sets its first picture again even
        // after the original was restored.
        shown_ = -1;
        // Every frame's picture is held while the animation runs, so none is decoded again after
        // the cache lets go of pictures on a scene change.
        frames_.clear();
        if (sprite_)
            for (const auto& p : pictures_) frames_.push_back(TextureCache::shared().get(p));
    }
    void update(float t) override {
        if (!sprite_ || pictures_.empty()) return;
        if (t >= 1 && restore_) {
            sprite_->setPicture(original_);
            return;
        }
        const int n = int(pictures_.size());
        // t times the duration gives back the elapsed seconds. With 0.1 s per picture, 0.29999
        // plus the tolerance selects index 3 instead of staying on 2 for another frame. A zero
        // spf_ goes straight to the last picture, avoiding a division by zero.
        int i = spf_ > 0 ? int((t * duration_ + kTolerance) / spf_) : n - 1;
        // At t = 1 the quotient reaches the picture count, one past the last index.
        i = std::clamp(i, 0, n - 1);
        // setPicture is called only when the index changes, not on every frame.
        if (i != shown_) {
            shown_ = i;
            sprite_->setPicture(pictures_[size_t(i)]);
        }
    }

private:
    std::vector<std::string> pictures_;
    std::vector<std::shared_ptr<Texture>> frames_;
    float spf_;
    bool restore_;
    Sprite* sprite_ = nullptr;
    std::string original_;
    int shown_ = -1;
};

// --- composition ---

class Sequence : public Action {
public:
    explicit Sequence(std::vector<ActionRef> a) : actions_(std::move(a)) {
        // Null entries are dropped here, so the other methods can use each child without checking
        // it.
        std::erase(actions_, nullptr);
        // Once one child is endless the total stays kEndless, whatever follows.
        for (auto& x : actions_) total_ = x->isEndless() || total_ == kEndless ? kEndless : total_ + x->duration();
    }
    void start(Node* t) override {
        Action::start(t);
        stopped_ = false;
        index_ = 0;
        // Only the first child starts now. Later ones start when reached, so they read the node's
        // state as the earlier ones left it.
        current_ = actions_.empty() ? nullptr : actions_[0].get();
        if (current_) current_->start(t);
    }
    float step(float dt) override {
        if (!current_) return dt;
        float remaining = dt;
        // Several children may run in one call. If a 0.25 s wait ends with 0.05 left, a following
        // callback runs at once and passes on the 0.05, and the move after it starts with that
        // time already used.
        while (true) {
            const float left = current_->step(remaining);
            // A callback in the child may have stopped this sequence, so stopped_ is tested before
            // moving on; otherwise the next child would still start.
            if (stopped_ || !current_->isDone()) return 0;
            if (++index_ == actions_.size()) {
                // Later steps find no current child and return their time untouched, until start
                // is called again.
                current_ = nullptr;
                return left;
            }
            current_ = actions_[index_].get();
            current_->start(target_);
            remaining = left;
        }
    }
    bool isDone() const override { return index_ >= actions_.size(); }
    bool isEndless() const override { return total_ == kEndless; }
    float duration() const override { return total_; }
    void stop() override {
        Action::stop();
        // Only the child in progress is told; earlier ones have ended and later ones have not
        // begun.
        if (index_ < actions_.size()) actions_[index_]->stop();
    }
    ActionRef clone() const override {
        std::vector<ActionRef> c;
        // Children are cloned too, since they hold the progress and two running copies must not
        // share it.
        for (auto& x : actions_) c.push_back(x->clone());
        return std::make_shared<Sequence>(std::move(c));
    }

private:
    std::vector<ActionRef> actions_;
    size_t index_ = 0;
    Action* current_ = nullptr;  // actions_[index_], without the walk through the vector
    float total_ = 0;
};

class Spawn : public Action {
public:
    explicit Spawn(std::vector<ActionRef> a) : actions_(std::move(a)) {
        std::erase(actions_, nullptr);
        for (auto& x : actions_) total_ = x->isEndless() ? kEndless : std::max(total_, x->duration());
    }
    void start(Node* t) override {
        Action::start(t);
        stopped_ = false;
        for (auto& x : actions_) x->start(t);
    }
    // Steps the unfinished children by the same dt and returns the smallest leftover, which
    // belongs to the child that ends last. With children of 0.2 and 0.5 s and steps of 0.3, the
    // first step ends one child but returns 0; the second ends the other and returns 0.1.
    float step(float dt) override {
        float left = dt;
        bool all = true;
        for (auto& x : actions_) {
            if (x->isDone()) continue;
            left = std::min(left, x->step(dt));
            // A child's callback may have stopped the whole group; the remaining children are then
            // not stepped.
            if (stopped_) return 0;
            all = all && x->isDone();
        }
        return all ? left : 0;
    }
    bool isDone() const override {
        // True for an empty list, so a group without children is done at once.
        return std::all_of(actions_.begin(), actions_.end(), [](const ActionRef& x) { return x->isDone(); });
    }
    bool isEndless() const override { return total_ == kEndless; }
    float duration() const override { return total_; }
    void stop() override {
        Action::stop();
        for (auto& x : actions_) x->stop();
    }
    ActionRef clone() const override {
        std::vector<ActionRef> c;
        for (auto& x : actions_) c.push_back(x->clone());
        return std::make_shared<Spawn>(std::move(c));
    }

private:
    std::vector<ActionRef> actions_;
    float total_ = 0;
};

// Repeats restart their inner action in place rather than cloning it each round.
class Repeat : public Action {
public:
    Repeat(ActionRef inner, uint32_t times, bool forever) : inner_(std::move(inner)), times_(times), forever_(forever) {}
    void start(Node* t) override {
        Action::start(t);
        stopped_ = false;
        count_ = 0;
        if (inner_ && (forever_ || times_ > 0)) inner_->start(t);
    }
    float step(float dt) override {
        // Also covers a null inner action and a count of zero, so inner_ can be used freely below.
        if (isDone()) return dt;
        float remaining = dt;
        while (true) {
            // One large step can finish several rounds: with a 0.1 s inner action and dt = 0.25,
            // two rounds complete and the third starts with 0.05.
            const float left = inner_->step(remaining);
            if (stopped_ || !inner_->isDone()) return 0;
            ++count_;
            if (!forever_ && count_ >= times_) return left;
            inner_->start(target_);
            // An instant inner action runs once a frame, never in a loop within one.
            if (inner_->duration() <= 0 || left <= 0) return 0;
            remaining = left;
        }
    }
    bool isDone() const override { return !inner_ || (!forever_ && count_ >= times_); }
    bool isEndless() const override { return forever_ || (inner_ && inner_->isEndless()); }
    float duration() const override {
        if (isEndless()) return kEndless;
        // Multiplied in double and capped, because converting a double beyond the range of float
        // is undefined.
        const double d = double(inner_ ? inner_->duration() : 0) * double(times_);
        return d > double(kEndless) ? kEndless : float(d);
    }
    void stop() override {
        Action::stop();
        if (inner_) inner_->stop();
    }
    ActionRef clone() const override {
        return std::make_shared<Repeat>(inner_ ? inner_->clone() : nullptr, times_, forever_);
    }

private:
    ActionRef inner_;
    uint32_t times_;
    bool forever_;
    uint64_t count_ = 0;
};

// --- instant ---

class Instant : public Action {
public:
    explicit Instant(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    void start(Node* t) override {
        Action::start(t);
        done_ = false;
        stopped_ = false;
    }
    float step(float dt) override {
        if (done_) return dt;
        // Set before the call, so a callback that reaches this action again sees it as done and
        // cannot run it twice. The function runs in step, not in start, and the whole dt is passed
        // on because no time was used.
        done_ = true;
        if (fn_ && target_) fn_(target_);
        return dt;
    }
    bool isDone() const override { return done_; }
    float duration() const override { return 0; }
    ActionRef clone() const override { return std::make_shared<Instant>(fn_); }

private:
    std::function<void(Node*)> fn_;
    bool done_ = false;
};

// --- easing ---

class Ease : public Action {
public:
    enum Kind { BounceIn, BounceOut, ElasticOut, SineInOut };
    Ease(ActionRef inner, Kind kind, float period) : inner_(std::move(inner)), kind_(kind), period_(period) {
        // Points into the object owned by inner_, so the two must stay together; clone goes
        // through the constructor to get a pointer to its own copy. It is null for composites,
        // instants and another Ease, none of which derive from Interval.
        interval_ = dynamic_cast<Interval*>(inner_.get());
    }
    void start(Node* t) override {
        Action::start(t);
        stopped_ = false;
        elapsed_ = 0;
        done_ = false;
        // The inner action still has to start, since that is where it records its target and
        // starting values.
        if (inner_) inner_->start(t);
    }
    float step(float dt) override {
        if (done_ || !inner_) return dt;
        if (!interval_) {
            // Only timed leaf actions can be eased; anything else runs as it is.
            const float left = inner_->step(dt);
            done_ = inner_->isDone();
            return left;
        }
        // The inner action's step is bypassed, so its own elapsed time and done flag do not
        // advance. This class keeps the time instead and calls update with the curved t.
        elapsed_ += dt;
        const double d = inner_->duration();
        if (elapsed_ >= d - kTolerance) {
            done_ = true;
            // Finishes on exactly 1 whatever the curve gives, so the inner action lands on its end
            // value.
            interval_->update(1);
            return float(elapsed_ - d);
        }
        interval_->update(curve(float(std::max(0.0, elapsed_ / d))));
        return 0;
    }
    bool isDone() const override { return done_ || !inner_; }
    float duration() const override { return inner_ ? inner_->duration() : 0; }
    void stop() override {
        Action::stop();
        if (inner_) inner_->stop();
    }
    ActionRef clone() const override { return std::make_shared<Ease>(inner_ ? inner_->clone() : nullptr, kind_, period_); }

private:
    float curve(float t) const {
        switch (kind_) {
            case BounceIn: return bounceIn(t);
            case BounceOut: return bounceOut(t);
            case ElasticOut: return elasticOut(t, period_);
            // Half a cosine wave scaled to 0..1: t = 0.25 gives about 0.146 and t = 0.5 gives 0.5.
            case SineInOut: return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1);
        }
        return t;
    }
    ActionRef inner_;
    Interval* interval_ = nullptr;
    Kind kind_;
    float period_;
    double elapsed_ = 0;
    bool done_ = false;
};
}  // namespace

// Does not clear stopped_, so each derived start does that itself. The target is a plain pointer
// that the action does not own.
void Action::start(Node* target) { target_ = target; }

ActionRef moveTo(float s, Vec2 to) { return std::make_shared<MoveTo>(s, to); }
ActionRef moveBy(float s, Vec2 by) { return std::make_shared<MoveBy>(s, by); }
ActionRef jumpBy(float s, Vec2 by, float height, int jumps) { return std::make_shared<JumpBy>(s, by, height, jumps); }
ActionRef scaleTo(float s, float sc) { return std::make_shared<ScaleTo>(s, sc, sc, false); }
ActionRef scaleTo(float s, float sx, float sy) { return std::make_shared<ScaleTo>(s, sx, sy, false); }
ActionRef scaleBy(float s, float sc) { return std::make_shared<ScaleTo>(s, sc, sc, true); }
ActionRef rotateTo(float s, float deg) { return std::make_shared<RotateTo>(s, deg, false); }
ActionRef rotateBy(float s, float deg) { return std::make_shared<RotateTo>(s, deg, true); }
ActionRef fadeTo(float s, int o) { return std::make_shared<FadeTo>(s, o); }
// Fades from the opacity the node has at start, not from 0; a node already at 255 shows no change.
ActionRef fadeIn(float s) { return std::make_shared<FadeTo>(s, 255); }
ActionRef fadeOut(float s) { return std::make_shared<FadeTo>(s, 0); }
ActionRef tintTo(float s, uint8_t r, uint8_t g, uint8_t b) { return std::make_shared<TintTo>(s, Color3B{r, g, b}); }
ActionRef delayTime(float s) { return std::make_shared<Delay>(s); }
ActionRef animate(std::vector<std::string> pictures, float spf, bool restore) {
    return std::make_shared<Animate>(std::move(pictures), spf, restore);
}
ActionRef cardinalSplineTo(float s, std::vector<Vec2> points, float tension) {
    return std::make_shared<CardinalSpline>(s, std::move(points), tension);
}

ActionRef sequence(std::vector<ActionRef> a) { return std::make_shared<Sequence>(std::move(a)); }
ActionRef spawn(std::vector<ActionRef> a) { return std::make_shared<Spawn>(std::move(a)); }
ActionRef repeat(ActionRef a, uint32_t times) { return std::make_shared<Repeat>(std::move(a), times, false); }
// The count of 0 is ignored because the forever flag is checked first.
ActionRef repeatForever(ActionRef a) { return std::make_shared<Repeat>(std::move(a), 0, true); }

ActionRef callFunc(std::function<void()> fn) {
    // The wrapper is never empty itself, so Instant's own check would not notice an empty fn; it
    // is tested here.
    return std::make_shared<Instant>([fn = std::move(fn)](Node*) {
        if (fn) fn();
    });
}
// Instant calls its function only with a non-null target, so these lambdas use the node directly.
ActionRef removeSelf() { return std::make_shared<Instant>([](Node* n) { n->removeFromParent(); }); }
ActionRef show() { return std::make_shared<Instant>([](Node* n) { n->setVisible(true); }); }
ActionRef hide() { return std::make_shared<Instant>([](Node* n) { n->setVisible(false); }); }
ActionRef place(Vec2 p) { return std::make_shared<Instant>([p](Node* n) { n->setPosition(p); }); }

ActionRef easeBounceIn(ActionRef a) { return std::make_shared<Ease>(std::move(a), Ease::BounceIn, 0); }
ActionRef easeBounceOut(ActionRef a) { return std::make_shared<Ease>(std::move(a), Ease::BounceOut, 0); }
ActionRef easeElasticOut(ActionRef a, float period) { return std::make_shared<Ease>(std::move(a), Ease::ElasticOut, period); }
ActionRef easeSineInOut(ActionRef a) { return std::make_shared<Ease>(std::move(a), Ease::SineInOut, 0); }

// Four parabolas with the same steepness, the later ones with their low points at 0.75, 0.9375 and
// 0.984375, and each reaching 1 where it meets the next. For example, t = 0.5 falls in the second:
// 0.5 − 0.5455 squared times 7.5625 is 0.015625, giving 0.765625.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float bounceIn(float t) { return 1 - bounceOut(1 - t); }

float elasticOut(float t, float period) {
    // The ends are returned exactly, because at t = 1 the decaying wave has not quite died out.
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    // A zero or negative period would break the division below, so 0.3 is used. With that period t
    // = 0.15 gives about 1.354, which shows how far past the end value an eased action can go.
    const float p = period > 0 ? period : 0.3f;
    return std::pow(2.0f, -10 * t) * std::sin((t - p / 4) * 2 * std::numbers::pi_v<float> / p) + 1;
}

Vec2 cardinalSplineAt(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float tension, float t) {
    const float t2 = t * t, t3 = t2 * t;
    // A tension of 1 makes this 0, which removes the neighbours' influence and leaves straight
    // lines between points; lower values give rounder curves.
    const float s = (1 - tension) / 2;
    const float b1 = s * (-t3 + 2 * t2 - t);
    const float b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
    const float b3 = s * (t3 - 2 * t2 + t) + (-2 * t3 + 3 * t2);
    const float b4 = s * (t3 - t2);
    // The four weights add up to 1 for every t, so shifting all points shifts the curve equally.
    // At t = 0 only p1 has weight and at t = 1 only p2, which is why neighbouring segments join
    // without a gap.
    return p0 * b1 + p1 * b2 + p2 * b3 + p3 * b4;
}

}  // namespace eng
