// The contract with the host activity, against a real JVM and a stand-in AppActivity.
#include <jni.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/bridge.h"
#include "app/game_state.h"
#include "engine/base/settings.h"
#include "engine/jni/jni_support.h"
#include "engine/jni/jvm/jvm_backend.h"
#include "engine/scene/stage.h"
#include "tests/support/game_fixture.h"
#include "tests/support/plain_pixels_renderer.h"

// The JVM catches its own SIGSEGVs (implicit null checks, safepoints) and keeps memory for the
// life of the process: the sanitizers must leave both alone in this binary.
extern "C" const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0"; }

namespace {

// FindClass takes the class name with slashes, not dots.
constexpr const char* kActivity = "org/korvel/cpp/AppActivity";

// Stays null until startVm succeeds. envOfThisThread uses it unchecked, so startVm has to come
// first.
JavaVM* g_vm = nullptr;

// One VM per process: a VM cannot be created again once destroyed.
JavaVM* startVm() {
    if (g_vm) return g_vm;
    // The options hold bare char pointers into these strings, so the strings must stay alive and
    // unchanged until JNI_CreateJavaVM returns.
    std::string classPath = std::string("-Djava.class.path=") + MP_JNI_CLASSES;
    std::string library = std::string("-Dmandapora.library=") + MP_LIBRARY;
    std::string checkJni = "-Xcheck:jni";
    JavaVMOption options[3];
    options[0].optionString = classPath.data();
    options[1].optionString = library.data();
    options[2].optionString = checkJni.data();
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 3;
    args.options = options;
    // An option the VM does not know makes creation fail instead of being dropped silently.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    // A failed start leaves null, which is what SetUp tests for.
    if (JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) g_vm = nullptr;
    return g_vm;
}

// GetEnv attaches nothing: on a thread the VM does not know, the result stays null. The thread
// that created the VM is already attached.
JNIEnv* envOfThisThread() {
    JNIEnv* env = nullptr;
    g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8);
    return env;
}

// Empty text gives an empty vector, and a trailing newline adds no entry: "a\n\nb\n" gives {"a",
// "b"}.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) out.push_back(line);
    return out;
}

class JniContract : public GameFixture {
protected:
    void SetUp() override {
        ASSERT_NE(startVm(), nullptr) << "no JVM could be created";
        env = envOfThisThread();
        ASSERT_NE(env, nullptr);
        // Loading the class runs its System.load, which binds the natives and calls JNI_OnLoad.
        jclass local = env->FindClass(kActivity);
        ASSERT_NE(local, nullptr) << "stand-in AppActivity not found in " << MP_JNI_CLASSES;
        activity = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
        launchRenderer = &PlainPixelsRenderer::shared();  // the photo and the shared screen are read back
        GameFixture::SetUp();
        // The fixture installs the desktop activity; this test talks to the JVM.
        eng::jni::installJvmBackend(g_vm);
        step();
        takeCalls();
    }

    void TearDown() override {
        env->DeleteGlobalRef(activity);
        GameFixture::TearDown();
    }

    // Fits only static Java methods without parameters that return a String, since no arguments
    // are passed on. A Java null comes back as an empty string.
    std::string callString(const char* method, const char* signature) {
        jmethodID id = env->GetStaticMethodID(activity, method, signature);
        EXPECT_NE(id, nullptr) << method;
        auto text = static_cast<jstring>(env->CallStaticObjectMethod(activity, id));
        EXPECT_FALSE(env->ExceptionCheck());
        if (!text) return {};
        const char* chars = env->GetStringUTFChars(text, nullptr);
        // The text is copied here because the characters may not be read once they are released.
        std::string result = chars;
        env->ReleaseStringUTFChars(text, chars);
        env->DeleteLocalRef(text);
        return result;
    }

    // One entry per recorded call, in call order, written as the method, its argument in
    // parentheses, then " on " and the thread's name.
    std::vector<std::string> takeCalls() { return lines(callString("takeCalls", "()Ljava/lang/String;")); }

    // A JNIEnv belongs to one thread: this one may be used only on the thread that ran SetUp.
    JNIEnv* env = nullptr;
    jclass activity = nullptr;
};

// The thread a Java call of ours runs on, as Java names it.
std::string javaThreadName(JNIEnv* env) {
    jclass thread = env->FindClass("java/lang/Thread");
    jmethodID current = env->GetStaticMethodID(thread, "currentThread", "()Ljava/lang/Thread;");
    jmethodID getName = env->GetMethodID(thread, "getName", "()Ljava/lang/String;");
    jobject self = env->CallStaticObjectMethod(thread, current);
    // Further JNI calls are not allowed while an exception is pending, so the name is given up as
    // empty here.
    if (env->ExceptionCheck()) return {};
    auto name = static_cast<jstring>(env->CallObjectMethod(self, getName));
    if (env->ExceptionCheck()) return {};
    const char* chars = env->GetStringUTFChars(name, nullptr);
    std::string result = chars;
    env->ReleaseStringUTFChars(name, chars);
    env->DeleteLocalRef(name);
    env->DeleteLocalRef(self);
    env->DeleteLocalRef(thread);
    return result;
}

TEST_F(JniContract, EveryBridgeOperationReachesItsMethodWithItsSignature) {
    // The test's own thread runs the frames, so its Java name is the one each engine-side call
    // should carry.
    const std::string engine = " on " + javaThreadName(env);
    BridgeClass::openURL();
    BridgeClass::openPrivacyPolicy();
    BridgeClass::RateUs();
    BridgeClass::RequestFullScreenAd();
    BridgeClass::ShowFullScreenAd();
    BridgeClass::openShareDialog();
    // The share is offered once its picture is written, in a later frame.
    step();
    BridgeClass::saveToGallary("saveImage.png");
    // Both order and names count. Two Java names differ from the bridge's: RequestFullScreenAd
    // arrives as requestNewInterstitial, and openShareDialog as openShare.
    std::vector<std::string> expected = {
        "openURL()" + engine,
        "openPrivacyPolicy()" + engine,
        "RateUs()" + engine,
        "requestNewInterstitial()" + engine,
        "ShowFullScreenAd()" + engine,
        "openShare()" + engine,
        "saveToGallary(saveImage.png)" + engine,
    };
    EXPECT_EQ(takeCalls(), expected);
    EXPECT_EQ(logCount("not found"), 0);
}

TEST_F(JniContract, GalleryNameArrivesAsTheJavaString) {
    // Non-ASCII text goes through NewStringUTF as modified UTF-8.
    BridgeClass::saveToGallary("saveImage.png");
    // The bytes c3 a9 are one character, U+00E9, encoded alike in standard and modified UTF-8. The
    // escape ends at the dot, which is no hex digit.
    BridgeClass::saveToGallary("caf\xc3\xa9.png");
    auto calls = takeCalls();
    ASSERT_EQ(calls.size(), 2u);
    // Cutting at " on " drops the thread name, leaving only the method and its argument to
    // compare.
    EXPECT_EQ(calls[0].substr(0, calls[0].find(" on ")), "saveToGallary(saveImage.png)");
    EXPECT_EQ(calls[1].substr(0, calls[1].find(" on ")), "saveToGallary(caf\xc3\xa9.png)");
}

TEST_F(JniContract, RewardedVideoOutcomeFromTheAdvertThreadIsAppliedOnTheEngineThread) {
    BridgeClass::ShowRewardedVideo();
    // Joining first makes the checks below independent of timing, and the returned name shows that
    // the outcome came from a thread other than the engine's.
    EXPECT_EQ(callString("joinAdvertThread", "()Ljava/lang/String;"), "advert-network");
    // The advert thread has finished: had it touched the game itself, the keys would be set now.
    EXPECT_FALSE(BridgeClass::checkRewardedVideoClosed());
    EXPECT_FALSE(BridgeClass::checkRewardedVideoCompleted());
    EXPECT_EQ(logCount("RESULT == "), 0);

    step();
    EXPECT_TRUE(BridgeClass::checkRewardedVideoClosed());
    EXPECT_TRUE(BridgeClass::checkRewardedVideoCompleted());
    // One line for closed and one for completed, both true.
    EXPECT_EQ(logCount("RESULT == 1"), 2);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"ShowRewardedVideo() on " + javaThreadName(env)});
}

TEST_F(JniContract, FalseVideoOutcomeIsLoggedButNotStored) {
    // (ZZ)V means two booleans and no result. The first ends up as closed and the second as
    // completed, so false, true must leave only completed set.
    jmethodID report = env->GetStaticMethodID(activity, "reportVideo", "(ZZ)V");
    ASSERT_NE(report, nullptr);
    env->CallStaticVoidMethod(activity, report, JNI_FALSE, JNI_TRUE);
    ASSERT_FALSE(env->ExceptionCheck());
    step();
    EXPECT_EQ(logCount("RESULT == 0"), 1);
    EXPECT_EQ(logCount("RESULT == 1"), 1);
    EXPECT_FALSE(BridgeClass::checkRewardedVideoClosed());
    EXPECT_TRUE(BridgeClass::checkRewardedVideoCompleted());
}

TEST_F(JniContract, BannerCallbackSqueezesTheRunningScene) {
    jmethodID place = env->GetStaticMethodID(activity, "placeBanner", "(F)V");
    ASSERT_NE(place, nullptr);
    // The float is promoted to double in the variable argument list, which is how JNI expects an F
    // parameter there.
    env->CallStaticVoidMethod(activity, place, jfloat(0.85f));
    ASSERT_FALSE(env->ExceptionCheck());
    // Posted: nothing changes before the engine's next frame.
    EXPECT_FALSE(eng::Settings::shared().getBool("isAdLoaded"));
    step();
    EXPECT_TRUE(eng::Settings::shared().getBool("isAdLoaded"));
    EXPECT_FLOAT_EQ(eng::Settings::shared().getFloat("AdScaleRatio"), 0.85f);
    // Gives the squeeze time to reach its final scale. Only the height shrinks to 0.85; the width
    // stays at 1.
    wait(0.5f);
    ASSERT_NE(scene(), nullptr);
    EXPECT_NEAR(scene()->scaleY(), 0.85f, 1e-4);
    EXPECT_NEAR(scene()->scaleX(), 1.0f, 1e-4);
}

TEST_F(JniContract, MissingClassOrMethodIsLoggedAndSkipped) {
    EXPECT_FALSE(eng::jni::callStaticVoid("org/korvel/cpp/NoSuchActivity", "openURL", "()V"));
    EXPECT_TRUE(logged("class org/korvel/cpp/NoSuchActivity not found"));
    // openURL exists with the signature ()V, so the wrong signature alone must make this lookup
    // fail.
    EXPECT_FALSE(eng::jni::callStaticVoid(kActivity, "openURL", "(I)V"));
    EXPECT_FALSE(eng::jni::callStaticVoid(kActivity, "closeEverything", "()V"));
    // One line for the missing class, one for the wrong signature and one for the unknown method.
    EXPECT_EQ(logCount("not found"), 3);
    // No Java exception is left pending: the next call goes through.
    EXPECT_FALSE(env->ExceptionCheck());
    BridgeClass::openURL();
    auto calls = takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].substr(0, 9), "openURL()");
}

TEST_F(JniContract, CallFromAnotherNativeThreadWaitsForTheEngineThread) {
    std::thread other([] { BridgeClass::openPrivacyPolicy(); });
    // The engine thread is blocked in this join, so a bridge call that waited for a frame would
    // hang here. Once it returns, the empty list shows the call was queued rather than merely
    // late.
    other.join();
    EXPECT_TRUE(takeCalls().empty());
    step();
    // The call was made on the other thread, but the name recorded is that of the thread running
    // the frame.
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"openPrivacyPolicy() on " + javaThreadName(env)});
}

}  // namespace
