#include "app/pack_gate.h"

#include <algorithm>
#include <memory>

#include "app/helpers.h"
#include "engine/action/action.h"
#include "engine/base/log.h"
#include "engine/base/packs.h"
#include "engine/base/registry.h"
#include "engine/input/input.h"
#include "engine/scene/stage.h"

namespace {

constexpr int kCoverZ = 100000;
// The dots show only if the wait lasts; a pack arriving at once shows nothing but the fade.
constexpr float kDotsAfter = 0.4f;
constexpr float kRetryEvery = 5.0f;

struct Waiting {
    std::string sceneClass;
    float fade = 0;
    eng::Ref<eng::Node> cover;
    eng::Ref<eng::Sprite> dots, offline, retry;
};
std::unique_ptr<Waiting> waiting;
std::function<void(const std::string&, SceneChange)> watcher;

void tell(const std::string& cls, SceneChange what) {
    if (watcher) watcher(cls, what);
}

void open(const std::string& cls, float fade) {
    auto scene = eng::SceneRegistry::create(cls);
    if (!scene) {
        eng::log("Packs: scene %s could not be made, staying here", cls.c_str());
        return;
    }
    if (fade > 0)
        eng::Stage::shared().replaceSceneFade(scene, fade);
    else
        eng::Stage::shared().replaceScene(scene);
}

// Shows the dots, or the no-network picture and the button, as the packs stand now.
void showState() {
    if (!waiting || !waiting->cover) return;
    const bool failed = eng::Packs::shared().sceneFailed(waiting->sceneClass);
    waiting->offline->setVisible(failed);
    waiting->retry->setVisible(failed);
    if (failed) waiting->dots->setVisible(false);
}

void finishIfReady() {
    if (!waiting || !eng::Packs::shared().sceneReady(waiting->sceneClass)) {
        showState();
        return;
    }
    const Waiting done = *waiting;
    waiting.reset();
    eng::log("Packs: %s is in, opening it", done.sceneClass.c_str());
    tell(done.sceneClass, SceneChange::OpensAfterWait);
    open(done.sceneClass, done.fade);
    // It lands as if asked for now at the end of a frame. Inside a frame (an answer given at
    // once) the frame's end applies it anyway.
    if (!eng::Stage::shared().isStepping()) eng::Stage::shared().applyPendingChange();
}

void retryNow() {
    if (!waiting) return;
    waiting->dots->setVisible(true);
    waiting->offline->setVisible(false);
    waiting->retry->setVisible(false);
    eng::Packs::shared().retry();
}

void coverRunning(Waiting& w) {
    eng::Scene* scene = eng::Stage::shared().runningScene();
    if (!scene) return;
    auto cover = eng::Node::create();
    cover->setName("packCover");
    auto shade = eng::ColorLayer::create({0, 0, 0, 255});
    shade->setName("shade");
    shade->setScale(5);  // over any squeeze of the scene
    shade->setPosition(-2 * designWidth(), -2 * designHeight());
    // Without a fade (the splash giving way) the scene stays in sight under the dots.
    shade->setOpacity(0);
    if (w.fade > 0) shade->runAction(eng::fadeTo(w.fade / 2, 255));
    cover->addChild(shade, 0);
    const eng::Vec2 c = screenCenter();
    w.dots = createSprite(cover.get(), "pack-wait.png", c, 1, 1, 1);
    w.dots->setName("packDots");
    w.dots->setVisible(false);
    w.dots->runAction(eng::sequence({eng::delayTime(std::max(kDotsAfter, w.fade / 2)), eng::show()}));
    w.dots->runAction(eng::repeatForever(eng::rotateBy(1.0f, 360)));
    w.offline = createSprite(cover.get(), "pack-offline.png", c + eng::Vec2{0, 120}, 1, 1, 1);
    w.offline->setName("packOffline");
    w.offline->setVisible(false);
    w.retry = createSprite(cover.get(), "pack-retry.png", c - eng::Vec2{0, 140}, 1, 1, 1);
    w.retry->setName("packRetry");
    w.retry->setVisible(false);
    // Every touch and key stops here while the change waits; the button tries again.
    auto touches = eng::TouchListener::create();
    touches->onBegan = [](const eng::Touch& t) {
        if (waiting && waiting->retry->isVisible() &&
            waiting->retry->boundingBox().containsPoint(waiting->retry->parent()->convertToNodeSpace(t.location))) {
            TapButton();
            retryNow();
        }
        return true;
    };
    cover->addTouchListener(touches);
    auto keys = eng::KeyListener::create();
    keys->onReleased = [](eng::KeyCode) {};
    cover->addKeyListener(keys);
    cover->runAction(eng::repeatForever(eng::sequence({eng::delayTime(kRetryEvery), eng::callFunc([] {
        if (waiting && eng::Packs::shared().sceneFailed(waiting->sceneClass)) retryNow();
    })})));
    scene->addChild(cover, kCoverZ);
    w.cover = cover;
}

}  // namespace

bool changeScene(const std::string& cls, float fade) {
    if (!eng::SceneRegistry::has(cls)) return false;
    eng::Packs& packs = eng::Packs::shared();
    if (packs.sceneReady(cls)) {
        tell(cls, SceneChange::AtOnce);
        open(cls, fade);
        return true;
    }
    if (waiting) return true;
    eng::log("Packs: %s waits for its pictures", cls.c_str());
    waiting = std::make_unique<Waiting>(Waiting{cls, fade, nullptr, nullptr, nullptr, nullptr});
    tell(cls, SceneChange::Waits);
    coverRunning(*waiting);
    packs.want(cls);
    // An answer given at once (a fetcher with the bytes at hand) opens it now.
    finishIfReady();
    return true;
}

bool sceneChangeWaiting() { return waiting != nullptr; }

void installPackGate() {
    // At once, not at the next frame: the page's script mode steps no frame while a change waits.
    eng::Packs::shared().setChangeHook(finishIfReady);
}

void resetPackGate() { waiting.reset(); }

void watchSceneChanges(std::function<void(const std::string&, SceneChange)> watch) { watcher = std::move(watch); }
