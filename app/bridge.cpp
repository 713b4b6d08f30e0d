#include "app/bridge.h"

// A desktop build without a JDK (MP_NO_JVM) has no VM to call in: the three entry points below
// are left out with the JNI types they name.
#ifndef MP_NO_JVM
#include <jni.h>
#endif

#include "app/game_state.h"
#include "app/helpers.h"
#include "engine/action/action.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/settings.h"
#include "engine/jni/jni_support.h"
#include "engine/render/canvas.h"
#include "engine/render/renderer.h"
#include "engine/scene/stage.h"

namespace {

constexpr const char* kShareFile = "imageNameToSave.png";

void callActivity(const char* method) { eng::jni::callStaticVoid(AppActivityClassName, method, "()V"); }

// Flushes after each write, so a stored outcome does not wait for a later save.
void storeBool(const char* key, bool value) {
    auto& settings = eng::Settings::shared();
    settings.setBool(key, value);
    settings.flush();
}

[[maybe_unused]] void storeFloat(const char* key, float value) {  // the JNI callbacks' own
    auto& settings = eng::Settings::shared();
    settings.setFloat(key, value);
    settings.flush();
}

}  // namespace

void BridgeClass::openURL() { callActivity("openURL"); }

void BridgeClass::openPrivacyPolicy() { callActivity("openPrivacyPolicy"); }

void BridgeClass::RateUs() { callActivity("RateUs"); }

void BridgeClass::RequestFullScreenAd() {
    // The flag is shared game state, so repeated requests from different scenes collapse into one
    // until ShowFullScreenAd clears it.
    if (isAdRequested) return;
    isAdRequested = true;
    callActivity("requestNewInterstitial");
}

void BridgeClass::ShowFullScreenAd() {
    // Cleared whether or not a request was made, so the next RequestFullScreenAd goes through
    // again.
    isAdRequested = false;
    callActivity("ShowFullScreenAd");
}

void BridgeClass::ShowRewardedVideo() {
    // An outcome stored by an earlier video must never stand for this one.
    storeBool("isVideoClosed", false);
    // Both flags must be reset before the activity is called; resetting them afterwards could wipe
    // out the result of the new video.
    storeBool("isVideoCompleted", false);
    callActivity("ShowRewardedVideo");
}

bool BridgeClass::checkRewardedVideoClosed() { return eng::Settings::shared().getBool("isVideoClosed", false); }

bool BridgeClass::checkRewardedVideoCompleted() {
    return eng::Settings::shared().getBool("isVideoCompleted", false);
}

void BridgeClass::setRewardedVideoClosed() { storeBool("isVideoClosed", true); }

void BridgeClass::setRewardedVideoCompleted() { storeBool("isVideoCompleted", true); }

void BridgeClass::scaleMyView() {
    eng::Scene* scene = eng::Stage::shared().runningScene();
    if (!scene) return;
    float ratio = eng::Settings::shared().getFloat("AdScaleRatio", 0.0f);
    // The x target stays 1.0 and just the height changes, which is why openShareDialog has to save
    // and restore scaleY alone.
    scene->runAction(eng::scaleTo(0.5f, 1.0f, ratio));
}

void BridgeClass::openShareDialog() {
    auto& stage = eng::Stage::shared();
    eng::Scene* scene = stage.runningScene();
    if (!scene) {
        eng::log("BridgeClass: no running scene to share");
        return;
    }
    auto size = stage.winSize();
    auto canvas = eng::Canvas::create(int(size.width), int(size.height));
    canvas->setPosition(screenCenter());

    // The banner squeeze must not show in the picture.
    float scaleY = scene->scaleY();
    scene->setScaleY(1.0f);
    if (auto* renderer = stage.renderer()) renderer->flush();
    canvas->begin();
    canvas->visitNode(scene);
    canvas->end();
    if (auto* renderer = stage.renderer()) renderer->flush();
    // Restored before the path check and the write, so neither failure below can leave the scene
    // unsqueezed on screen.
    scene->setScaleY(scaleY);

    std::string path = eng::Files::writableFile(kShareFile);
    eng::log("%s", path.c_str());
    if (path.empty()) {
        eng::log("BridgeClass: no writable place for %s, nothing shared", kShareFile);
        return;
    }
    // The path is captured by value because the callback may run after this function has returned
    // and its local string is gone.
    canvas->saveToFileLater(path, [path](bool written) {
        // Offering a picture that was never written would share a stale or missing file.
        if (!written) {
            eng::log("BridgeClass: could not write %s, nothing shared", path.c_str());
            return;
        }
        callActivity("openShare");
    });
}

void BridgeClass::saveToGallary(const std::string& fileName) {
    eng::jni::callStaticVoidString(AppActivityClassName, "saveToGallary", "(Ljava/lang/String;)V", fileName);
}

#ifndef MP_NO_JVM
// The activity's callbacks may come from its UI thread or an advert network's thread; the
// settings store and the running scene belong to the engine thread, so the work is handed over.
extern "C" {

JNIEXPORT void JNICALL Java_org_korvel_cpp_AppActivity_callScaleMyView(JNIEnv*, jobject, jfloat ratio) {
    float value = ratio;
    // Just the plain float is captured: a JNIEnv is valid on its own thread alone and must not
    // travel into the posted work.
    eng::Stage::shared().post([value] {
        storeBool("isAdLoaded", true);
        // The ratio must be stored before scaleMyView runs, since that reads its target from the
        // settings. A ratio of 0.9 ends as a vertical scale of 0.9.
        storeFloat("AdScaleRatio", value);
        BridgeClass::scaleMyView();
    });
}

JNIEXPORT void JNICALL Java_org_korvel_cpp_AppActivity_callSetRewardedVideoClosed(JNIEnv*, jobject, jboolean result) {
    bool closed = result != JNI_FALSE;
    eng::Stage::shared().post([closed] {
        eng::log("RESULT == %d", closed ? 1 : 0);
        // A false result writes nothing, so the flag keeps the value it had, false since
        // ShowRewardedVideo reset it.
        if (closed) BridgeClass::setRewardedVideoClosed();
    });
}

JNIEXPORT void JNICALL Java_org_korvel_cpp_AppActivity_callSetRewardedVideoCompleted(JNIEnv*, jobject,
                                                                                   jboolean result) {
    bool completed = result != JNI_FALSE;
    eng::Stage::shared().post([completed] {
        eng::log("RESULT == %d", completed ? 1 : 0);
        if (completed) BridgeClass::setRewardedVideoCompleted();
    });
}

}  // extern "C"
#endif  // MP_NO_JVM
