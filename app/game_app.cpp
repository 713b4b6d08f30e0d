#include "app/game_app.h"

#include <memory>

#include "app/game_state.h"
#include "app/pack_gate.h"
#include "app/scene_pictures.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/base/registry.h"
#include "engine/base/settings.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/stage.h"

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace {
// The smallest positive normal float: silent, yet not zero.
constexpr float kSilentVolume = 1.17549435e-38f;
const char* const kFirstScene = "SplashScreen";
}  // namespace

GameApp::GameApp() { registerGameState(); }

GameApp::~GameApp() = default;

void GameApp::initGLContextAttrs() {
    eng::ContextAttributes attributes;
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    eng::View::setContextAttributes(attributes);
}

bool GameApp::applicationDidFinishLaunching() {
    auto& stage = eng::Stage::shared();
    if (!stage.view()) stage.setView(std::make_unique<eng::View>("gameView"));

    // Every device gets the tall-screen layout.
    isIphone5 = true;
    stage.setDisplayStats(false);
    stage.setProjection2D();
    stage.setAnimationInterval(1.0 / 60);

    eng::Size frame = stage.view()->frameSize();
    if (frame.width > frame.height)
        stage.setDesignSize({1024, 768});
    else
        stage.setDesignSize({768, 1024});

    auto& settings = eng::Settings::shared();
    settings.setFloat("AdScaleRatio", 1.0f);
    settings.flush();
    settings.setBool("isAdLoaded", false);
    settings.flush();

    for (auto& ring : WhichRing)
        for (int& part : ring) part = 1;

    // Sound turned off in an earlier run stays off: the music starts silent.
    loadSoundSwitch();
    if (Music != 1) {
        eng::audio().setMusicVolume(kSilentVolume);
        eng::audio().setEffectsVolume(kSilentVolume);
    }
    eng::audio().playMusic("music 3.mp3", true);
    // From the splash on, each scene's successors are decoded in the background.
    installPicturePrefetch();
    installPackGate();
    // Its band strips decode on the workers while it builds (its own pictures here, at once),
    // not in its first frame.
    eng::TextureCache::shared().prefetch(bandStrips(kFirstScene));
    auto first = eng::SceneRegistry::create(kFirstScene);
    if (!first) {
        eng::log("GameApp: the first scene %s is not in this build", kFirstScene);
        first = eng::Scene::create();
    }
    stage.runWithScene(first);
    return true;
}

void GameApp::applicationDidEnterBackground() {
    eng::Stage::shared().pause();
    eng::audio().setMusicVolume(kSilentVolume);
    eng::audio().setEffectsVolume(kSilentVolume);
}

void GameApp::applicationWillEnterForeground() {
    eng::Stage::shared().resume();
    if (Music == 1) {
        eng::audio().setMusicVolume(1.0f);
        eng::audio().setEffectsVolume(1.0f);
    }
}

extern "C" __attribute__((visibility("default"))) void mandapora_app_init(void* jniEnv) {
    (void)jniEnv;
#ifdef __ANDROID__
    __android_log_print(ANDROID_LOG_DEBUG, "main", "%s", __func__);
#else
    // Where there is no Android log, the line goes to the debug log in logcat's form.
    eng::logDetail("D/main: %s", __func__);
#endif
    // The one application object; it lives until the process ends.
    if (!eng::Application::instance()) new GameApp();
}
