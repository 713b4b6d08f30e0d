/*
 * Steps and draws the running scene tree one frame at a time. Nodes with timers, actions or
 * updates sit in a shared tracked list, which step() walks by index once for each kind of work.
 * Removed nodes wait in a deferred list emptied between those phases, so a callback can remove the
 * very node it runs on. A scene change is either a direct replacement held until the frame
 * boundary or a fade in which two scenes are active until the midpoint, and a second change is
 * refused while one is under way. Work started in a frame carries that frame's number and is first
 * counted in the next.
 */
#include "engine/scene/stage.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/base/log.h"
#include "engine/base/task_queue.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/bands.h"
#include "engine/scene/node_internals.h"

namespace eng {
namespace {
// Slack in seconds for the end of timers and fades, so rounding from summed frame times does not
// cost one more frame: a timer with 0.00005 s left counts as due.
constexpr double kTolerance = 1e-4;
}  // namespace

struct Stage::Impl {
    Ref<Scene> scene;    // the running scene (the old one until a fade's midpoint)
    Ref<Scene> pending;  // a direct replacement waiting for the frame boundary
    Ref<Scene> fadeTo;   // the scene a fade brings in
    // From the midpoint to the end of a fade, scene and fadeTo hold the same scene.
    bool fading = false, pastMid = false;
    float fadeDuration = 0, fadeElapsed = 0;
    uint64_t fadeStamp = 0;

    std::vector<Ref<Node>> deferred, releasing;
    struct Tracked {
        Node* node;
        Node::Internals* in;  // the node's, kept here to spare a pointer chase per frame
    };
    // A node's internals().slot is its index here. The pointers own nothing, so a node must be
    // untracked before it is destroyed; its entry is then blanked until step() compacts the list.
    std::vector<Tracked> tracked;
    InputDispatcher input;
    std::function<void(Scene&)> enterHook;
    std::deque<std::weak_ptr<const Texture>> uploads;  // decoded ahead, not on the GPU yet
    BandPictures bands;

    void entered(Scene& s) {
        if (enterHook) enterHook(s);
    }

    // Destroying a node can defer further nodes. Swapping first means the vector being cleared is
    // not the one that grows, and the loop goes on until no new ones arrive.
    void release() {
        while (!deferred.empty()) {
            releasing.swap(deferred);
            releasing.clear();
        }
    }
};

Stage& Stage::shared() {
    // Never destroyed: nodes held by statics may still unregister at exit.
    static Stage* s = new Stage;
    return *s;
}

Stage::Stage() : impl_(std::make_unique<Impl>()) {}

// Scenes are dropped without onExit. The view stays and gets the default design size again.
void Stage::reset() {
    auto& im = *impl_;
    im.input.clear();
    im.pending.reset();
    im.fadeTo.reset();
    im.scene.reset();
    im.fading = im.pastMid = false;
    TaskQueue::engine().clear();
    im.release();
    // Nodes held elsewhere can outlive the reset. With an old slot left in them, track() would
    // take them as listed and not add them again.
    for (auto& t : im.tracked) {
        if (t.in) t.in->slot = -1;
    }
    im.tracked.clear();
    im.input.setEnabled(true);
    im.enterHook = nullptr;
    im.uploads.clear();
    im.bands.clear();
    designSize_ = {768, 1024};
    viewChanged();
    paused_ = ended_ = false;
    time_ = 0;
    frames_ = 0;
    renderer_ = nullptr;
}

void Stage::setView(std::unique_ptr<View> view) {
    view_ = std::move(view);
    viewChanged();
}

void Stage::setDesignSize(Size points) {
    designSize_ = points;
    viewChanged();
}

void Stage::viewChanged() {
    if (view_) view_->setDesignSize(designSize_);
    impl_->input.setView(view_.get(), designSize_);
}

namespace {
// Without a view the window is the design area, one pixel a point.
Rect frameOf(const View* view, Size design) { return view ? view->frameRect() : Rect(0, 0, design.width, design.height); }
}  // namespace

Vec2 Stage::windowToDesign(Vec2 px) const {
    return view_ ? view_->windowToDesign(px) : frameToDesign(frameOf(nullptr, designSize_), designSize_, px);
}

Vec2 Stage::designToWindow(Vec2 pt) const {
    return view_ ? view_->designToWindow(pt) : designToFrame(frameOf(nullptr, designSize_), designSize_, pt);
}

namespace {
// The colour of what a subtree draws first: a picture's mean colour or a colour layer's colour.
// Backgrounds are drawn first, so for a scene this is its backdrop.
bool firstColour(const Node* n, Color3B& out) {
    // An invisible node hides its whole subtree; the order below is that of drawing: children with
    // negative z, own content, the rest.
    if (!n->isVisible()) return false;
    const auto& kids = n->children();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->zOrder() < 0; ++i)
        if (firstColour(kids[i].get(), out)) return true;
    // Opacity does not cascade, so a fully transparent node is passed over while its children are
    // still searched.
    if (n->opacity() > 0) {
        if (auto* sprite = dynamic_cast<const Sprite*>(n)) {
            if (sprite->texture() && sprite->texture()->averageColour(out)) return true;
        } else if (dynamic_cast<const ColorLayer*>(n)) {
            out = n->color();
            return true;
        }
    }
    for (; i < kids.size(); ++i)
        if (firstColour(kids[i].get(), out)) return true;
    return false;
}

// How far the fade's black cover is drawn now, 0 to 1.
float coverOf(bool fading, bool pastMid, float elapsed, float duration) {
    if (!fading) return 0;
    const float half = duration / 2;
    // With a duration of 1 s, 0.25 s gives 0.25 / 0.5 = 0.5, and 0.75 s, past the midpoint, gives
    // 1 - 0.25 / 0.5 = 0.5. The duration is above zero here because replaceSceneFade turns other
    // values into a direct replacement.
    const float alpha = pastMid ? 1 - (elapsed - half) / half : elapsed / half;
    return std::clamp(alpha, 0.0f, 1.0f);
}
}  // namespace

Color3B Stage::bandColour() const {
    const auto& im = *impl_;
    Color3B c{0, 0, 0};
    if (!im.scene || !firstColour(im.scene.get(), c)) return {0, 0, 0};
    // Dimmed, so the frame reads as the picture; and under the fade's cover like the frame.
    const float k = kBandBrightness * (1 - coverOf(im.fading, im.pastMid, im.fadeElapsed, im.fadeDuration));
    // A channel of 200 under a half-drawn cover becomes 200 * 0.55 * 0.5 = 55.
    auto dim = [k](uint8_t v) { return uint8_t(std::lround(float(v) * k)); };
    return {dim(c.r), dim(c.g), dim(c.b)};
}

// --- scenes ---

void Stage::runWithScene(const Ref<Scene>& scene) {
    auto& im = *impl_;
    if (im.scene || im.fading) {
        replaceScene(scene);
        return;
    }
    if (!scene) return;
    // Set before the hook and onEnter run, so isActiveRoot() already holds for the new tree.
    im.scene = scene;
    im.entered(*scene);
    scene->onEnter();
}

void Stage::replaceScene(const Ref<Scene>& scene) {
    auto& im = *impl_;
    if (!scene) {
        log("stage: replace with no scene ignored");
        return;
    }
    // The request is dropped, not queued: the first change asked for wins.
    if (im.fading || im.pending) {
        log("stage: scene change ignored, another one is %s", im.fading ? "running" : "pending");
        return;
    }
    im.pending = scene;
}

// Returns whether there was a scene before the swap, which tells the callers to release unused
// textures.
bool Stage::swapPending() {
    auto& im = *impl_;
    if (!im.pending) return false;
    // The local reference keeps the old scene alive through its onExit, by which time the new one
    // is already the running scene.
    Ref<Scene> old = std::move(im.scene);
    im.scene = std::move(im.pending);
    im.pending.reset();
    // Replacing a scene by itself neither exits nor re-enters it.
    if (old && old.get() != im.scene.get()) old->onExit();
    if (!im.scene->internals().entered) {
        im.entered(*im.scene);
        im.scene->onEnter();
    }
    return old != nullptr;
}

void Stage::applyPendingChange() {
    auto& im = *impl_;
    const bool left = swapPending();
    // Deferred nodes go first, since their references would keep textures in use.
    im.release();
    if (left) TextureCache::shared().releaseUnused();
}

void Stage::replaceSceneFade(const Ref<Scene>& scene, float seconds) {
    auto& im = *impl_;
    if (!scene) {
        log("stage: replace with no scene ignored");
        return;
    }
    if (im.fading || im.pending) {
        log("stage: scene change ignored, another one is %s", im.fading ? "running" : "pending");
        return;
    }
    if (seconds <= 0 || !im.scene) {
        replaceScene(scene);
        return;
    }
    im.fading = true;
    im.pastMid = false;
    im.fadeDuration = seconds;
    im.fadeElapsed = 0;
    im.fadeStamp = frames_;
    // Set along with the fading flag before onEnter, so the incoming tree counts as active while
    // the old one still runs.
    im.fadeTo = scene;
    im.entered(*scene);
    scene->onEnter();
}

Scene* Stage::runningScene() const { return impl_->scene.get(); }
void Stage::setSceneEnterHook(std::function<void(Scene&)> hook) { impl_->enterHook = std::move(hook); }
bool Stage::isTransitioning() const { return impl_->fading; }
bool Stage::hasPendingChange() const { return impl_->pending != nullptr; }
Scene* Stage::fadeOutgoing() const { return impl_->fading && !impl_->pastMid ? impl_->scene.get() : nullptr; }
Scene* Stage::fadeIncoming() const { return impl_->fading ? impl_->fadeTo.get() : nullptr; }

bool Stage::isActiveRoot(const Node* root) const {
    const auto& im = *impl_;
    return root && (root == im.scene.get() || (im.fading && root == im.fadeTo.get()));
}

// --- loop ---

void Stage::pause() { paused_ = true; }
void Stage::resume() { paused_ = false; }

void Stage::post(std::function<void()> fn) { TaskQueue::engine().post(std::move(fn)); }

size_t Stage::runTasks() {
    const size_t ran = TaskQueue::engine().runPending();
    impl_->release();
    return ran;
}

void Stage::uploadAhead(const std::shared_ptr<const Texture>& texture) { impl_->uploads.push_back(texture); }

InputDispatcher& Stage::input() { return impl_->input; }

void Stage::deferRelease(Ref<Node> node) { impl_->deferred.push_back(std::move(node)); }

void Stage::track(Node* node) {
    auto& in = node->internals();
    if (in.slot >= 0) return;
    in.slot = int(impl_->tracked.size());
    impl_->tracked.push_back({node, &in});
}

void Stage::untrack(Node* node) {
    auto& in = node->internals();
    if (in.slot < 0) return;
    // The entry is blanked, not erased, so the other slots stay right and a loop in step() that is
    // under way skips nobody.
    if (size_t(in.slot) < impl_->tracked.size() && impl_->tracked[size_t(in.slot)].node == node)
        impl_->tracked[size_t(in.slot)] = {nullptr, nullptr};
    in.slot = -1;
}

std::vector<std::string> Stage::bandStrips(const std::string& backdrop) const {
    BandPictures::Side sides[2];
    if (!view_ || view_->fillsWindow() || !BandPictures::sidesFor(view_->frameRect(), view_->windowSize(), sides))
        return {};
    return {BandPictures::bandName(backdrop, sides[0]), BandPictures::bandName(backdrop, sides[1])};
}

void Stage::draw() {
    auto& im = *impl_;
    if (paused_ || !renderer_) return;
    Renderer& r = *renderer_;
    WindowFrame frame;
    frame.design = designSize_;
    frame.frame = frameOf(view_.get(), designSize_);
    frame.window = view_ ? view_->windowSize() : designSize_;
    frame.bands = bandColour();
    if (view_ && !view_->fillsWindow())
        frame.bandPictures = im.bands.make(im.scene.get(), frame.frame, frame.window, frame.design,
                                           coverOf(im.fading, im.pastMid, im.fadeElapsed, im.fadeDuration));
    r.beginFrame(frame);
    // One scene is drawn even in a fade: the outgoing one up to the midpoint, then the incoming
    // one, which until then is stepped unseen.
    if (im.scene) im.scene->visit(r, Affine::identity());
    if (im.fading) {
        const float alpha = coverOf(im.fading, im.pastMid, im.fadeElapsed, im.fadeDuration);
        Vertex cover[4];
        makeQuad(cover, Affine::identity(), designSize_, false, false, {0, 0, 0}, int(alpha * 255 + 0.5f));
        r.drawQuads(nullptr, BlendFunc::normal(), cover, 1);
    }
    r.endFrame();
}

void Stage::step(float dt) {
    stepping_ = true;
    // Clears the flag on every way out, the early return for an ended game included.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{stepping_};
    // An ended game runs nothing more, also where its host cannot stop at once (a page).
    if (ended_) return;
    auto& im = *impl_;
    // Counted before tasks and input run, so what they start carries this frame's number and waits
    // for the next.
    ++frames_;
    bool idle = false;

    runTasks();

    // Pictures decoded ahead on the workers: a few become textures and are uploaded, a band at a
    // time, each frame.
    if (!paused_) {
        for (const auto& t : TextureCache::shared().adoptDecoded(kUploadsPerFrame)) im.uploads.push_back(t);
        size_t budget = kUploadBytesPerFrame;
        while (!im.uploads.empty() && budget > 0) {
            auto t = im.uploads.front().lock();
            // A picture not finished within the budget stays at the front and is taken up again
            // next frame; one that nobody holds any more is simply popped.
            if (t && renderer_ && !renderer_->prepareTexture(*t, budget)) break;
            im.uploads.pop_front();
        }
    }

    im.input.deliver();
    im.release();

    // While paused, tasks, input and a direct scene replacement still go through; timers, actions,
    // updates, fades and the clock stand still.
    if (!paused_) {
        // Timers. Index loops: callbacks may add nodes, actions and timers (those count from the
        // next frame on, by their stamp).
        for (size_t i = 0; i < im.tracked.size(); ++i) {
            // Copied out of the list, because a callback may track more nodes and the growing
            // vector would invalidate a reference.
            Node::Internals* tin = im.tracked[i].in;
            if (!tin || !tin->hasWork()) {
                idle = true;
                continue;
            }
            Node* n = im.tracked[i].node;
            // Timers of a node outside the active scenes keep their remaining time and stay
            // listed.
            if (tin->liveTimers == 0 || !n->isRunning()) continue;
            auto& in = *tin;
            in.stepping = true;
            for (size_t k = 0; k < in.timers.size(); ++k) {
                auto& t = in.timers[k];
                if (t.dead || t.stamp == frames_) continue;
                t.remaining -= dt;
                // With steps of 0.02 s a 0.05 s delay goes 0.03, 0.01, -0.01 and fires on the
                // third; the overshoot is not passed on.
                if (t.remaining <= kTolerance) {
                    t.dead = true;
                    --in.liveTimers;
                    // Moved to a local because the callback may schedule timers and so reallocate
                    // the vector, leaving t dangling. Nothing may use t after the call.
                    auto fn = std::move(t.fn);
                    fn();
                }
            }
            in.stepping = false;
            in.compactTimers();
        }
        // Only after the whole loop: a node removed by its own callback must live until its flag
        // and timer list have been tidied above.
        im.release();

        for (size_t i = 0; i < im.tracked.size(); ++i) {
            Node::Internals* tin = im.tracked[i].in;
            if (!tin || tin->liveActions == 0) continue;
            Node* n = im.tracked[i].node;
            if (!n->isRunning()) continue;
            auto& in = *tin;
            in.stepping = true;
            for (size_t k = 0; k < in.actions.size(); ++k) {
                if (in.actions[k].dead || in.actions[k].stamp == frames_) continue;
                // Entries are not erased while stepping, so the action outlives its own step.
                Action* a = in.actions[k].action.get();
                a->step(dt);
                // An action can be stopped during its own step; the second test keeps liveActions
                // from being lowered twice.
                if (a->isDone() && !in.actions[k].dead) {
                    in.actions[k].dead = true;
                    --in.liveActions;
                    idle = true;
                }
            }
            in.stepping = false;
            in.compactActions();
        }
        im.release();

        for (size_t i = 0; i < im.tracked.size(); ++i) {
            Node::Internals* tin = im.tracked[i].in;
            if (!tin || !tin->wantsUpdate || tin->updateStamp == frames_ || !im.tracked[i].node->isRunning()) continue;
            im.tracked[i].node->update(dt);
        }
        im.release();
        time_ += dt;
    }

    // Scene changes.
    bool left = swapPending();
    if (im.fading && !paused_) {
        // The frame that starts the fade adds no time, so it is drawn with the cover still at 0.
        if (im.fadeStamp != frames_) im.fadeElapsed += dt;
        const float half = im.fadeDuration / 2;
        if (!im.pastMid && im.fadeElapsed >= half - kTolerance) {
            im.pastMid = true;
            Ref<Scene> old = std::move(im.scene);
            // Copied, not moved: fadeIncoming() goes on naming this scene until the fade ends.
            im.scene = im.fadeTo;
            if (old && old.get() != im.scene.get()) old->onExit();
            left = old != nullptr;
            old.reset();
        }
        // Tested separately from the midpoint, so one long frame can pass both.
        if (im.fadeElapsed >= im.fadeDuration - kTolerance) {
            im.fading = false;
            im.fadeTo.reset();
        }
    }
    im.release();
    // The old scene is gone: its pictures that nothing else holds go with it.
    if (left) TextureCache::shared().releaseUnused();

    draw();

    // Drop nodes with nothing left to step from the list, when some may have none.
    if (idle) {
        // Compacts in place and renumbers the slots: A, blank, idle C, D becomes A at 0 and D at
        // 1, with C set to -1 so that track() can list it again. This has to stay outside the
        // loops above, whose indices it would shift.
        size_t out = 0;
        for (size_t i = 0; i < im.tracked.size(); ++i) {
            const auto t = im.tracked[i];
            if (!t.in) continue;
            if (!t.in->hasWork()) {
                t.in->slot = -1;
                continue;
            }
            t.in->slot = int(out);
            im.tracked[out++] = t;
        }
        im.tracked.resize(out);
    }
}

}  // namespace eng
