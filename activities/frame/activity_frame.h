#pragma once
// What every activity scene shares: construction, listeners switched on 2.0 s after set-up, the
// touch and back-key gates, the toolbar (home and next) and the routes out. A scene derives from
// ActivityFrame, passes its values to the constructor and fills the hooks; it never copies the
// toolbar, the gates or the routes. The same values are its registration, so the level map and
// the prefetch read the level, the next scene and the pictures the frame runs with:
//   const ActivityFrame::Values kValues{.level = 1, .nextScene = "HairDesign", .pictures = ...};
//   ENG_REGISTER_SCENE(BoyBeardSalon, ActivityFrame::facts(kValues));
//   BoyBeardSalon::BoyBeardSalon() : ActivityFrame(kValues) {}
#include <string>

#include "app/scene_class.h"
#include "engine/base/registry.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"

class ActivityFrame : public eng::Layer {
public:
    struct Values {
        int level;                 // whichLevel while the scene runs; 0 leaves it alone (camera)
        const char* nextScene;     // registered class it leads on to: the next button's route ("" for none)
        bool toolbar = true;       // levels 1 to 8 build home and next buttons
        bool twoPressNext = false; // the first next press is the scene's own step (onNextFirstPress)
        eng::Vec2 touchLogOffset{0, 0};  // added to the point in the touch-end log line
        float listenerDelay = 2.0f;      // a new scene ignores input this long
        // What the scene shows first besides the toolbar (which the frame adds).
        eng::PictureList pictures{};
    };

    // The registry's facts for these values: every activity leads back to the level map.
    static eng::SceneFacts facts(const Values& values);

    explicit ActivityFrame(Values values);
    ~ActivityFrame() override;

    // Frame set-up in order: base set-up, whichLevel, squeeze and topShift, setUpScene(), toolbar,
    // registerTouch scheduled listenerDelay (2.0 s) later.
    bool init();

    void registerTouch();
    void DisableTouch();
    void EnableTouch();
    // Touch off now, on after seconds; a later hold replaces a pending one.
    void HoldTouchOFF(float seconds);
    void DisableBackKey();
    void EnableBackKey();
    void HoldKeyBackOFF(float seconds);

    // The frame's fields.
    eng::Ref<eng::KeyListener> keyListener;
    eng::Ref<eng::TouchListener> touchListener;
    eng::Vec2 touchPoint;
    float topShift = 0;
    int touchLogCounter = 0;
    eng::Ref<eng::Sprite> background;
    eng::Ref<eng::Sprite> homeButton;
    eng::Ref<eng::Sprite> nextButton;

    const Values& values() const { return values_; }

protected:
    // The scene's own layout (runs between the squeeze and the toolbar).
    virtual bool setUpScene() = 0;

    // The scene's own touch handling, in the scene layer's coordinates (touchPoint is already
    // set). Began runs only when no popup is open, the toolbar gate is open and no toolbar button
    // was hit (unless runsOwnHandlingAfterToolbarHit).
    virtual void onTouchBegan(eng::Vec2 point) { (void)point; }
    virtual void onTouchMoved(eng::Vec2 point, eng::Vec2 previous) { (void)point; (void)previous; }
    virtual void onTouchEnded(eng::Vec2 point) { (void)point; }
    // A touch that begins while a popup (child with tag 333) is open goes here instead.
    virtual void onPopupTouchBegan(eng::Vec2 point) { (void)point; }
    // A touch that begins while the toolbar gate is shut (homeButton opacity not 255).
    virtual void onTouchBeganGateShut(eng::Vec2 point) { (void)point; }
    virtual bool runsOwnHandlingAfterToolbarHit() const { return false; }
    // Two-press scenes: called on a next press, after TapButton, the gate shut (homeButton 254) and
    // the next button's actions stopped; return true when it was the scene's own step (no advert,
    // no route).
    virtual bool onNextFirstPress() { return false; }
    // Before the back key's route (sounds are stopped by the frame).
    virtual void onBackKey() {}
    // Where the back key leads: the level map, through a 1.0 s fade.
    virtual void leaveByBackKey() { goToLevelMap(); }

    // The next button grows into view and keeps pulsing (activity done): to 0.9 and back to 1.0,
    // halfPulse seconds each way (0.3 s in most scenes, 0.2 s in the dress-ups).
    void showNextButton(float halfPulse = 0.3f);
    // Routes, each through a 1.0 s fade.
    void goToLevelMap();
    void goToNextScene();
    // Is the toolbar gate open?
    bool toolbarOpen() const;

private:
    void touchBegan(const eng::Touch& touch);
    void touchMoved(const eng::Touch& touch);
    void touchEnded(const eng::Touch& touch);
    void keyReleased(eng::KeyCode key);
    Values values_;
};
