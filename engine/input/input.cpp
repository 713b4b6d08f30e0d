#include "engine/input/input.h"

#include <mutex>

#include "engine/base/view.h"
#include "engine/scene/node.h"
// For delivery only: the running scene, and no touches during its fade.
#include "engine/scene/stage.h"

namespace eng {

struct InputDispatcher::Impl {
    // The order matters: cancelActiveTouch picks out touch events by kind <= Cancel, so a new
    // touch kind goes before the key kinds.
    enum class Kind { Down, Move, Up, Cancel, KeyDown, KeyUp };
    struct Event {
        Kind kind;
        Vec2 location;
        int id;
        KeyCode key;
    };
    std::mutex mutex;
    // deliver swaps these two, so the lock is held only for the swap and a handler may queue input
    // without deadlock; that input waits for the next deliver.
    std::vector<Event> queue, delivering;

    // Meaningful only while down_ is true.
    int activeId = 0;
    Touch touch;
    // A listener that claimed the touch, and how often it (and all dispatch) had been switched
    // off by then.
    struct Claim {
        Ref<TouchListener> listener;
        uint64_t disables, dispatchDisables;
    };
    std::vector<Claim> claimers;
    // Scratch for one walk of the scene. The raw pointers are used up before a handler runs, as a
    // handler may change the tree; the candidates hold Refs instead.
    std::vector<Node*> order;
    std::vector<Ref<TouchListener>> candidates;
    std::vector<Ref<KeyListener>> keyCandidates;

    void push(Event e) {
        std::lock_guard lock(mutex);
        queue.push_back(e);
    }
};

InputDispatcher::InputDispatcher() : impl_(std::make_unique<Impl>()) {}
InputDispatcher::~InputDispatcher() = default;

void InputDispatcher::setView(const View* view, Size design) {
    view_ = view;
    bareDesign_ = design;
}

Vec2 InputDispatcher::toDesign(Vec2 px) const {
    return view_ ? view_->windowToDesign(px) : frameToDesign({0, 0, bareDesign_.width, bareDesign_.height}, bareDesign_, px);
}

void InputDispatcher::touchDown(Vec2 px, int id) {
    // A finger that lands in a band round the frame is not the game's: nothing of it is queued,
    // so its moves and lift find no touch down.
    if (view_ && !view_->frameContains(px)) return;
    impl_->push({Impl::Kind::Down, toDesign(px), id, KeyCode::Other});
}
void InputDispatcher::touchMove(Vec2 px, int id) { impl_->push({Impl::Kind::Move, toDesign(px), id, KeyCode::Other}); }
void InputDispatcher::touchUp(Vec2 px, int id) { impl_->push({Impl::Kind::Up, toDesign(px), id, KeyCode::Other}); }
void InputDispatcher::touchCancel(int id) { impl_->push({Impl::Kind::Cancel, {}, id, KeyCode::Other}); }
void InputDispatcher::keyPressed(KeyCode key) { impl_->push({Impl::Kind::KeyDown, {}, 0, key}); }
void InputDispatcher::keyReleased(KeyCode key) { impl_->push({Impl::Kind::KeyUp, {}, 0, key}); }

namespace {
// Nodes in drawing order: children with z < 0, the node, the rest. Invisible nodes still count
// (they are hit-testable).
void collect(Node* n, std::vector<Node*>& out) {
    const auto& kids = n->children();
    size_t i = 0;
    // Relies on the children being sorted by z, as the loop stops at the first that is not
    // negative. Children at -1, 0 and 2 give: -1, the node, 0, 2.
    for (; i < kids.size() && kids[i]->zOrder() < 0; ++i) collect(kids[i].get(), out);
    out.push_back(n);
    for (; i < kids.size(); ++i) collect(kids[i].get(), out);
}

bool live(const TouchListener& l) { return l.isEnabled() && l.owner() && l.owner()->isRunning(); }
// Still entitled to the touch it claimed: live, and neither it nor all dispatch switched off since.
bool claims(const InputDispatcher::Impl::Claim& c, uint64_t dispatchDisables) {
    // The counts catch a switch off and on again between two events, which isEnabled alone would
    // miss: claimed at 2, now 3, so the claim is lost.
    return live(*c.listener) && c.listener->disables() == c.disables && dispatchDisables == c.dispatchDisables;
}
}  // namespace

void InputDispatcher::setEnabled(bool e) {
    // Counts only the step from on to off; switching off twice in a row adds one.
    if (enabled_ && !e) ++disables_;
    enabled_ = e;
}

void InputDispatcher::cancelActiveTouch() {
    auto& im = *impl_;
    {
        std::lock_guard lock(im.mutex);
        // Key events stay queued. A touch-down still waiting goes too, so its listeners never hear
        // of it.
        std::erase_if(im.queue, [](const Impl::Event& e) { return e.kind <= Impl::Kind::Cancel; });
    }
    if (!down_) return;
    down_ = false;
    // The state is reset before the handlers run, so one that calls back into the dispatcher finds
    // no touch down.
    auto claimers = std::move(im.claimers);
    im.claimers.clear();
    const bool deliverable = enabled_ && !Stage::shared().isTransitioning();
    for (auto& c : claimers) {
        // Tested per claimer: if a handler switches dispatch off, disables_ rises and the
        // remaining claims fail.
        if (deliverable && claims(c, disables_) && c.listener->onCancelled) c.listener->onCancelled(im.touch);
    }
}

void InputDispatcher::deliver() {
    auto& im = *impl_;
    {
        std::lock_guard lock(im.mutex);
        im.delivering.swap(im.queue);
    }
    Stage& stage = Stage::shared();
    // Whether an event can be delivered is worked out anew for each one, as the handler of an
    // earlier event may switch dispatch off or start a transition.
    for (const auto& e : im.delivering) {
        // The finger's state follows every event, even when nothing is delivered.
        const bool deliverable = enabled_ && !stage.isTransitioning() && stage.runningScene();
        switch (e.kind) {
            case Impl::Kind::Down: {
                if (down_) break;  // one touch at a time
                down_ = true;
                im.activeId = e.id;
                im.touch = {e.id, e.location, e.location, e.location};
                im.claimers.clear();
                // The touch is now down without claimers, so the rest of it reaches nobody, even
                // if dispatch resumes before the finger lifts.
                if (!deliverable) break;
                im.order.clear();
                collect(stage.runningScene(), im.order);
                im.candidates.clear();
                // Backwards through the drawing order, so the node drawn last is asked first. The
                // list is complete before the first handler runs.
                for (auto it = im.order.rbegin(); it != im.order.rend(); ++it) {
                    for (auto& l : (*it)->touchListeners()) im.candidates.push_back(l);
                }
                for (auto& l : im.candidates) {
                    // A handler may remove or disable later listeners: check each one as it comes.
                    if (!live(*l) || !l->onBegan) continue;
                    // Read before the call, so a handler that switches its listener off leaves a
                    // claim with the old count, which fails at the next event.
                    const uint64_t disables = l->disables(), dispatchDisables = disables_;
                    // A handler that switches its own listener off (a hold) has had the touch.
                    if (l->onBegan(im.touch)) im.claimers.push_back({l, disables, dispatchDisables});
                }
                im.candidates.clear();
                break;
            }
            case Impl::Kind::Move: {
                if (!down_ || e.id != im.activeId) break;
                im.touch.previous = im.touch.location;
                im.touch.location = e.location;
                if (!deliverable) break;
                // Walks a copy, as lost claims are erased from the real list on the way and a
                // handler may empty it.
                auto claimers = im.claimers;
                for (auto& c : claimers) {
                    if (!claims(c, disables_)) {
                        // A lost claim is gone for good: enabling the listener again does not
                        // bring this touch back.
                        std::erase_if(im.claimers, [&](const Impl::Claim& k) { return k.listener == c.listener; });
                        continue;
                    }
                    if (c.listener->onMoved) c.listener->onMoved(im.touch);
                }
                break;
            }
            case Impl::Kind::Up:
            case Impl::Kind::Cancel: {
                if (!down_ || e.id != im.activeId) break;
                down_ = false;
                // A cancel carries no position, so the touch keeps its last one.
                if (e.kind == Impl::Kind::Up) {
                    im.touch.previous = im.touch.location;
                    im.touch.location = e.location;
                }
                // The claims end here even when nothing can be delivered; in that case the
                // listeners get neither onEnded nor onCancelled.
                auto claimers = std::move(im.claimers);
                im.claimers.clear();
                if (!deliverable) break;
                for (auto& c : claimers) {
                    if (!claims(c, disables_)) continue;
                    auto& fn = e.kind == Impl::Kind::Up ? c.listener->onEnded : c.listener->onCancelled;
                    if (fn) fn(im.touch);
                }
                break;
            }
            case Impl::Kind::KeyDown:
            case Impl::Kind::KeyUp: {
                // Keys have no claims: a release goes to the listeners live at that moment,
                // whether or not they saw the press. A key that cannot be delivered is dropped,
                // not kept for later.
                if (!deliverable) break;
                im.order.clear();
                collect(stage.runningScene(), im.order);
                im.keyCandidates.clear();
                for (auto it = im.order.rbegin(); it != im.order.rend(); ++it) {
                    for (auto& l : (*it)->keyListeners()) im.keyCandidates.push_back(l);
                }
                // Moved to a local, so nothing a handler does to the shared list disturbs the
                // loop.
                auto keys = std::move(im.keyCandidates);
                im.keyCandidates.clear();
                for (auto& l : keys) {
                    if (!l->isEnabled() || !l->owner() || !l->owner()->isRunning()) continue;
                    auto& fn = e.kind == Impl::Kind::KeyDown ? l->onPressed : l->onReleased;
                    if (fn) fn(e.key);
                }
                break;
            }
        }
    }
    im.delivering.clear();
}

// Forgets everything without telling the listeners, and drops queued keys as well, unlike
// cancelActiveTouch. A finger still down is then ignored until a new touch-down.
void InputDispatcher::clear() {
    auto& im = *impl_;
    {
        std::lock_guard lock(im.mutex);
        im.queue.clear();
    }
    im.claimers.clear();
    down_ = false;
}

}  // namespace eng
