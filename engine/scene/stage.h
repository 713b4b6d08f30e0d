#pragma once
// The one object that runs scenes: the view and the design size, the running scene, the frame
// clock.
//
// A frame, in this order: run the engine thread's queued tasks (base/task_queue.h), deliver
// queued input, fire due timers, step actions (then per-frame updates), apply a pending scene
// change, draw.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/view.h"
#include "engine/scene/node.h"

namespace eng {

class Renderer;
class InputDispatcher;

class Stage {
public:
    static Stage& shared();
    // Forget everything (scenes, tasks, time); tests start each case from here.
    void reset();

    // --- view and design area ---
    // The view's frame is where the stage draws and its input takes touches. Without a view the
    // window is the design area, one pixel a point.
    View* view() const { return view_.get(); }
    void setView(std::unique_ptr<View> view);
    // Exact fit: each axis of the design area is stretched separately over the view's frame.
    void setDesignSize(Size points);
    // The design area in points ("window" for the game: 768 x 1024 or 1024 x 768).
    Size winSize() const { return designSize_; }
    // The view's conversions (View::windowToDesign, View::designToWindow), or the bare design
    // area's without a view.
    Vec2 windowToDesign(Vec2 pixels) const;
    Vec2 designToWindow(Vec2 points) const;
    // The colour under the bands' pictures (bands.h): the mean colour of the running scene's
    // backdrop (what it draws first), dimmed, and darkened with the fade's cover.
    Color3B bandColour() const;
    static constexpr float kBandBrightness = 0.55f;
    // The names of the band strips the window as it is now would show beside this backdrop, where
    // the asset generator drew them (bands.h); none when the frame fills the window.
    std::vector<std::string> bandStrips(const std::string& backdrop) const;
    void setDisplayStats(bool on) { displayStats_ = on; }
    void setProjection2D() { projection2D_ = true; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double animationInterval() const { return animationInterval_; }

    // --- scenes ---
    void runWithScene(const Ref<Scene>& scene);
    // Takes effect at the next frame boundary. Ignored (and logged) while a fade runs or another
    // change is pending.
    void replaceScene(const Ref<Scene>& scene);
    // The new scene enters at once; the old one runs for d/2 under a cover going opaque, then
    // leaves; the new one shows for d/2 under the cover clearing. No input during the fade.
    void replaceSceneFade(const Ref<Scene>& scene, float seconds);
    // For input, the bridge and the driver: the old scene until a fade's midpoint, then the new.
    Scene* runningScene() const;
    // Called with each scene as it enters, before the scene's own onEnter (the game uses it to
    // decode what may follow ahead of need; what the scene then wants as it enters adds to
    // that). Pictures no scene holds are released whenever a scene has left.
    void setSceneEnterHook(std::function<void(Scene&)> hook);
    // A picture that will be shown soon: sent to the GPU a band a frame, with those decoded ahead.
    void uploadAhead(const std::shared_ptr<const Texture>& texture);
    bool isTransitioning() const;
    bool hasPendingChange() const;
    // Between frames: a pending change now, as the end of the frame that asked for it would have
    // (a change that waited past that frame for its pictures).
    void applyPendingChange();

    // --- loop ---
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Asks the host to end the main loop.
    void end() { ended_ = true; }
    bool hasEnded() const { return ended_; }
    // One frame of dt seconds.
    void step(float dt);
    // Draws what the last frame drew, stepping nothing (a page holding still, a context just
    // restored). Nothing while paused.
    void draw();
    double time() const { return time_; }
    // Whether a frame is being stepped now (false between frames).
    bool isStepping() const { return stepping_; }
    uint64_t frameCount() const { return frames_; }

    // Pictures decoded ahead become textures at most this many a frame, and are uploaded in
    // bands of rows, about this many bytes a frame, so no frame pays for a whole picture.
    static constexpr size_t kUploadsPerFrame = 2;
    static constexpr size_t kUploadBytesPerFrame = 1 << 20;

    // Thread-safe: runs fn on the engine thread at the start of the next frame (the engine's
    // TaskQueue, which the stage runs first each frame).
    void post(std::function<void()> fn);
    // Engine thread: runs what was posted so far now, also once the game has ended (a host
    // finishing what was asked for before it exits). How many ran.
    size_t runTasks();

    // --- backends ---
    void setRenderer(Renderer* r) { renderer_ = r; }
    Renderer* renderer() const { return renderer_; }
    InputDispatcher& input();

    // Keeps a removed node alive until the current phase of the frame ends.
    void deferRelease(Ref<Node> node);

    // Engine internals: whether a tree's root is a scene the stage runs (the running one, or
    // either scene of a fade); the list of nodes with actions, timers or updates.
    bool isActiveRoot(const Node* root) const;
    void track(Node* node);
    void untrack(Node* node);
    // The scenes being stepped and drawn now (one, or two during a fade's first half).
    Scene* fadeOutgoing() const;
    Scene* fadeIncoming() const;

    struct Impl;

private:
    Stage();
    bool swapPending();
    // The view and the design size go to the input too, which converts touches through them.
    void viewChanged();
    std::unique_ptr<View> view_;
    Size designSize_{768, 1024};
    bool displayStats_ = false, projection2D_ = true;
    double animationInterval_ = 1.0 / 60;
    bool paused_ = false, ended_ = false, stepping_ = false;
    double time_ = 0;
    uint64_t frames_ = 0;
    Renderer* renderer_ = nullptr;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
