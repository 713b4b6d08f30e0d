#pragma once
// Touch and key input. One touch at a time: while a finger is down, further fingers are ignored.
// A touch-began goes to touch listeners in scene-graph priority order (the node drawn last first);
// every listener that claims it (returns true) gets that touch's moves and its end. A listener
// that declines, or is disabled while the touch goes on, gets nothing more of it. Nothing
// swallows. Input is queued by the host and delivered during the frame; none is delivered during
// a fade or while dispatch is switched off.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/geometry.h"

namespace eng {

class Node;
class View;

struct Touch {
    int id = 0;
    Vec2 location;       // design points, y up
    Vec2 previous;       // the previous location (for the first move, where the touch began)
    Vec2 start;          // where it began
};

class TouchListener {
public:
    static std::shared_ptr<TouchListener> create() { return std::make_shared<TouchListener>(); }
    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) {
        if (enabled_ && !e) ++disables_;
        enabled_ = e;
    }
    // Times switched off: a listener switched off while a touch goes on gets nothing more of it,
    // even when it is switched on again before the touch ends.
    uint64_t disables() const { return disables_; }
    Node* owner() const { return owner_; }

private:
    bool enabled_ = true;
    uint64_t disables_ = 0;
    Node* owner_ = nullptr;
    friend class Node;
};

enum class KeyCode { Back, Other };

class KeyListener {
public:
    static std::shared_ptr<KeyListener> create() { return std::make_shared<KeyListener>(); }
    std::function<void(KeyCode)> onPressed;
    std::function<void(KeyCode)> onReleased;
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    Node* owner() const { return owner_; }

private:
    bool enabled_ = true;
    Node* owner_ = nullptr;
    friend class Node;
};

// Owned by the stage. Hosts feed it window pixels (y down); the stage delivers at its input step.
// Pixels become design points through the view's frame as they arrive: a touch that begins in a
// band round the frame is ignored; one that began in the frame and moves into a band goes on at
// the frame's edge.
class InputDispatcher {
public:
    // id tells fingers apart; while one is down, the others are ignored.
    void touchDown(Vec2 windowPixels, int id = 0);
    void touchMove(Vec2 windowPixels, int id = 0);
    void touchUp(Vec2 windowPixels, int id = 0);
    void touchCancel(int id = 0);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);
    // The global switch for all dispatch. Switched off while a finger is down, it takes that
    // touch from every listener, as switching each one off would.
    void setEnabled(bool e);
    bool isEnabled() const { return enabled_; }
    bool isTouchDown() const { return down_; }
    // Delivers a touch in progress as cancelled (going to the background), and drops the touch
    // events still queued: a finger that went down just before is not left down.
    void cancelActiveTouch();

    // Stage internals. The view touches go through (the stage's, which keeps its design size
    // current); without one, window pixels are design points with y up over `design`'s height.
    void setView(const View* view, Size design);
    void deliver();
    void clear();

    InputDispatcher();
    ~InputDispatcher();
    struct Impl;

private:
    bool enabled_ = true;
    uint64_t disables_ = 0;  // times the switch went off
    bool down_ = false;
    const View* view_ = nullptr;
    Size bareDesign_{768, 1024};
    Vec2 toDesign(Vec2 windowPixels) const;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
