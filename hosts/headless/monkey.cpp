#include "hosts/headless/monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <random>
#include <vector>

#include "app/exit_popup.h"
#include "app/game_state.h"
#include "engine/audio/audio.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/registry.h"
#include "engine/base/settings.h"
#include "engine/input/input.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/stage.h"
#include "hosts/host_common.h"

using eng::Node;
using eng::Stage;
using eng::Vec2;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

bool exitRequested = false;
void noteExit(int) { exitRequested = true; }

std::string layerClass(const Node* scene) {
    if (!scene) return "none";
    for (const auto& child : scene->children()) return child->className();
    return scene->className();
}

}  // namespace

class Monkey {
public:
    Monkey(uint32_t seed, MonkeyReport& report) : rng_(seed), report_(report) {
        if (const eng::View* view = Stage::shared().view()) largest_ = view->windowSize();
        for (const auto& name : eng::SceneRegistry::names())
            if (monkeyMayGo(name)) goTargets_.push_back(name);
    }

    // One event; false (with why) when it left no running scene.
    bool step(std::string& failure) {
        event();
        ++report_.events;
        if (!Stage::shared().runningScene()) {
            failure = "no scene is running after event " + std::to_string(report_.events);
            return false;
        }
        return true;
    }

private:
    int below(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng_)); }
    bool chance(int percent) { return below(100) < percent; }

    void frame() {
        auto& stage = Stage::shared();
        stage.step(kFrame);
        ++report_.frames;
        Node* scene = stage.runningScene();
        if (scene != lastScene_) {
            lastScene_ = scene;
            ++report_.scenes[layerClass(scene)].visits;
        }
        ++report_.scenes[layerClass(scene)].frames;
        if (stage.hasEnded()) relaunch();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // The exit popup's yes ended the game: start it again as the platform would, in a fresh state.
    void relaunch() {
        auto& stage = Stage::shared();
        eng::Renderer* renderer = stage.renderer();
        HostOptions options;
        options.width = int(stage.view()->windowSize().width);
        options.height = int(stage.view()->windowSize().height);
        stage.reset();
        exitRequested = false;
        lastScene_ = nullptr;
        eng::TextureCache::shared().clear();
        eng::audio().stopAllEffects();
        eng::audio().stopMusic();
        resetGameStateToProcessStart();
        eng::Settings::shared().load(eng::Files::writableFile("settings.txt"));
        stage.setRenderer(renderer);
        ++report_.relaunches;
        launchApplication(options);
    }

    void touch(int phase, Vec2 design, int finger = 0) {
        auto& input = Stage::shared().input();
        const Vec2 px = Stage::shared().designToWindow(design);
        if (phase == 0) input.touchDown(px, finger);
        if (phase == 1) input.touchMove(px, finger);
        if (phase == 2) input.touchUp(px, finger);
    }

    // Centres of the visible sprites of the running scene that lie in the window, in design points;
    // named ones apart, since the game names every sprite it keeps to hit-test.
    void targets(std::vector<Vec2>& all, std::vector<Vec2>& named) {
        all.clear();
        named.clear();
        if (Node* scene = Stage::shared().runningScene()) collect(scene, Stage::shared().winSize(), all, named);
    }

    void collect(Node* n, eng::Size win, std::vector<Vec2>& all, std::vector<Vec2>& named) {
        if (!n->isVisible()) return;
        if (dynamic_cast<eng::Sprite*>(n)) {
            const Vec2 local = n->boundingBox().center();
            const Vec2 c = n->parent() ? n->parent()->convertToWorldSpace(local) : local;
            if (c.x >= 0 && c.y >= 0 && c.x <= win.width && c.y <= win.height) {
                all.push_back(c);
                if (!n->name().empty()) named.push_back(c);
            }
        }
        for (const auto& child : n->children()) collect(child.get(), win, all, named);
    }

    Vec2 anywhere() {
        const eng::Size win = Stage::shared().winSize();
        std::uniform_real_distribution<float> x(0, win.width), y(0, win.height);
        return {x(rng_), y(rng_)};
    }

    // Half the time a sprite's centre (so buttons and items really get hit), else anywhere.
    Vec2 point(bool& onSprite) {
        onSprite = false;
        if (chance(50)) {
            targets(all_, named_);
            const auto& t = named_.empty() || chance(33) ? all_ : named_;
            if (!t.empty()) {
                onSprite = true;
                return t[size_t(below(int(t.size())))];
            }
        }
        return anywhere();
    }
    Vec2 point() {
        bool ignored;
        return point(ignored);
    }

    void event() {
        const int r = below(100);
        if (r < 36) tap();
        else if (r < 58) drag();
        else if (r < 63) press();
        else if (r < 66) mash();
        else if (r < 69) backKey();
        else if (r < 72) backgroundPair();
        else if (r < 94) wait();
        else if (r < 96) reshape();
        else if (r < 98) photoSession();
        else go();
    }

    void tap() {
        bool onSprite = false;
        const Vec2 p = point(onSprite);
        ++report_.taps;
        report_.spriteTaps += onSprite;
        touch(0, p);
        frame();
        touch(2, p);
        frame();
    }

    // One to three straight segments through sprites or anywhere, a move a frame.
    void drag() {
        ++report_.drags;
        Vec2 at = point();
        touch(0, at);
        frame();
        const int segments = 1 + below(3);
        for (int s = 0; s < segments; ++s) {
            const Vec2 to = point();
            const int moves = 3 + below(18);
            for (int i = 1; i <= moves; ++i) {
                touch(1, at + (to - at) * (float(i) / float(moves)));
                frame();
            }
            at = to;
        }
        touch(2, at);
        frame();
    }

    void press() {
        ++report_.presses;
        const Vec2 p = point();
        touch(0, p);
        frames(10 + below(80));
        touch(2, p);
        frame();
    }

    // Small hands land several fingers: a second one goes down, moves and lifts under the first.
    void mash() {
        ++report_.mashes;
        const Vec2 a = point(), b = point();
        touch(0, a, 0);
        frame();
        touch(0, b, 1);
        frame();
        touch(1, b + Vec2{10, -10}, 1);
        touch(1, a + Vec2{-10, 10}, 0);
        frame();
        if (chance(50)) {
            touch(2, a, 0);
            frame();
            touch(2, b, 1);
        } else {
            touch(2, b, 1);
            frame();
            touch(2, a, 0);
        }
        frame();
    }

    void backKey() {
        ++report_.backKeys;
        auto& input = Stage::shared().input();
        input.keyPressed(eng::KeyCode::Back);
        input.keyReleased(eng::KeyCode::Back);
        frame();
    }

    // Android drops the GL context of a game in the background, now and then.
    void backgroundPair() {
        ++report_.backgrounds;
        enterBackground();
        if (chance(50)) {
            if (eng::Renderer* r = Stage::shared().renderer()) {
#ifndef __EMSCRIPTEN__
                // Headless GL loses its context for real: its names go, a new one comes.
                if (eng::dropHeadlessContext(*r)) eng::restoreHeadlessContext(*r);
#endif
                r->loseContext();
                ++report_.contextLosses;
            }
        }
        enterForeground();
        frame();
    }

    void wait() {
        ++report_.waits;
        if (chance(20)) {
            ++report_.longWaits;
            frames(30 + below(151));
        } else {
            frames(1 + below(10));
        }
        if (chance(10)) look();
    }

    // The headless GL keeps window frames as batches until they are read: now and then read one,
    // so the frame really is drawn (and after a lost context, drawn again from scratch).
    void look() {
        eng::Renderer* r = Stage::shared().renderer();
        eng::Image img;
        if (r && r->hasPixels() && r->readFrame(img)) ++report_.looks;
    }

    // As the driver's go: a fade or change under way ends first, so scene changes never stack.
    void go() {
        if (goTargets_.empty()) return wait();
        ++report_.gos;
        goTo(goTargets_[size_t(below(int(goTargets_.size())))]);
    }

    void goTo(const std::string& sceneClass) {
        auto& stage = Stage::shared();
        for (int i = 0; i < 6000 && (stage.isTransitioning() || stage.hasPendingChange()); ++i) frame();
        if (auto scene = eng::SceneRegistry::create(sceneClass)) stage.replaceScene(scene);
        frame();
    }

    // Taps the centre of a named sprite of the running scene, as a player would: only when it
    // is visible and lies in the window. False when it does not.
    bool tapNamed(const std::string& name, int holdFrames = 1) {
        Node* scene = Stage::shared().runningScene();
        Node* n = scene ? scene->findByName(name) : nullptr;
        if (!n || !n->isVisible()) return false;
        const Vec2 local = n->boundingBox().center();
        const Vec2 c = n->parent() ? n->parent()->convertToWorldSpace(local) : local;
        const eng::Size win = Stage::shared().winSize();
        if (c.x < 0 || c.y < 0 || c.x > win.width || c.y > win.height) return false;
        touch(0, c);
        frames(holdFrames);
        touch(2, c);
        frame();
        return true;
    }

    // The grown-up at the parent's gate: the padlock held a little over its three seconds.
    bool passParentGate() { return tapNamed("holdButton", 190); }

    bool waitForLayer(const std::string& sceneClass, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (layerClass(Stage::shared().runningScene()) == sceneClass && !Stage::shared().isTransitioning()) return true;
            frame();
        }
        return false;
    }

    // The window takes a new shape, as a desktop window resized or turned full screen (the game
    // shows its portrait frame in it, with bands when it is wider or taller than the frame goes).
    // Never larger than at launch: the headless drawing surface keeps its first size.
    void reshape() {
        eng::View* view = Stage::shared().view();
        if (!view) return wait();
        ++report_.reshapes;
        std::uniform_real_distribution<float> part(0.35f, 1.0f);
        view->setWindowSize({std::max(16.0f, std::round(largest_.width * part(rng_))),
                             std::max(16.0f, std::round(largest_.height * part(rng_)))});
        frame();
    }

    // A player at the photo shoot: the camera button, the shutter, then saving or sharing the
    // photo (or both), and now and then closing it to take another. Without this the random
    // taps almost never get that far, and the picture writer would go untested.
    void photoSession() {
        ++report_.photoSessions;
        if (layerClass(Stage::shared().runningScene()) != "Photoshoot") {
            if (layerClass(Stage::shared().runningScene()) != "PhotoShoot1") goTo("PhotoShoot1");
            frames(125);  // its listeners start after 2 s
            if (!tapNamed("cameraViewButton") || !waitForLayer("Photoshoot", 300)) return;
            frames(65);  // the camera's listeners start after 1 s
        }
        if (!tapNamed("shutterButton")) return;
        ++report_.shutters;
        frames(130);  // the photo spins in, its buttons after it
        const int r = below(10);
        if (r < 5 || r >= 8) {
            report_.saveTaps += tapNamed("saveButton");
            frames(65);  // the gate stays shut for a second
        }
        if (r >= 5) {
            report_.shareTaps += tapNamed("shareButton") && passParentGate();
            frames(65);
        }
        if (chance(50)) {
            tapNamed("closeButton");
            frames(65);
        }
    }

    std::mt19937 rng_;
    MonkeyReport& report_;
    std::vector<std::string> goTargets_;
    std::vector<Vec2> all_, named_;
    eng::Size largest_{768, 1024};
    Node* lastScene_ = nullptr;
};

namespace {

std::string seconds(uint64_t frames) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", double(frames) / 60.0);
    return buf;
}

}  // namespace

bool monkeyMayGo(const std::string& sceneClass) { return sceneClass != "SplashScreen" && sceneClass != "Photoshoot"; }

MonkeyRun::MonkeyRun(long events, uint32_t seed, MonkeyReport& report)
    : events_(events), seed_(seed), report_(report), previousExit_(ExitPopup::terminateProcess) {
    report_ = MonkeyReport{};
    ExitPopup::terminateProcess = noteExit;
    exitRequested = false;
    logStart_ = eng::logLineCount();
    monkey_ = std::make_unique<Monkey>(seed, report_);
}

MonkeyRun::~MonkeyRun() { ExitPopup::terminateProcess = previousExit_; }

bool MonkeyRun::step(std::string& failure) { return monkey_->step(failure); }

bool MonkeyRun::done() const { return report_.events >= events_; }

void MonkeyRun::finish(std::ostream& out) {
    ExitPopup::terminateProcess = previousExit_;
    MonkeyReport& report = report_;
    const uint32_t seed = seed_;
    for (const auto& line : eng::logLinesSince(logStart_)) {
        report.photosSaved += line.find("AppActivity: saved to the gallery as") != std::string::npos;
        report.picturesShared += line.find("AppActivity: shared picture kept at") != std::string::npos;
    }

    out << "monkey: seed " << seed << ", " << report.events << " events: " << report.taps << " taps ("
        << report.spriteTaps << " on sprites), " << report.drags << " drags, " << report.presses << " long presses, "
        << report.mashes << " second fingers, " << report.backKeys << " back keys, " << report.backgrounds
        << " background/foreground pairs (" << report.contextLosses << " losing the GL context), " << report.waits
        << " waits (" << report.longWaits << " long), " << report.gos << " scene changes by go, " << report.looks
        << " frames read back, " << report.reshapes << " window shapes, " << report.photoSessions << " photo sessions (" << report.shutters << " shutters, "
        << report.saveTaps << " saves, " << report.shareTaps << " shares)\n";
    out << "monkey: " << report.photosSaved << " photos saved to the gallery, " << report.picturesShared
        << " pictures shared\n";
    out << "monkey: " << report.frames << " frames (" << seconds(report.frames) << " of game time), "
        << report.relaunches << " relaunches after the exit popup's yes\n";
    out << "monkey: scenes visited (game time, visits):\n";
    for (const auto& [name, v] : report.scenes)
        out << "monkey:   " << name << " " << seconds(v.frames) << ", " << v.visits << " visits\n";
    std::vector<std::string> missed;
    for (const auto& name : eng::SceneRegistry::names())
        if (!report.scenes.count(name)) missed.push_back(name);
    if (!missed.empty()) {
        out << "monkey: not visited:";
        for (const auto& m : missed) out << " " << m;
        out << "\n";
    }
    out.flush();
}

bool runMonkey(long events, uint32_t seed, std::ostream& out, MonkeyReport& report, std::string& failure) {
    MonkeyRun run(events, seed, report);
    bool ok = true;
    while (ok && !run.done()) ok = run.step(failure);
    run.finish(out);
    return ok;
}
