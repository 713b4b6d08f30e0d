// The bridge to the host activity, against the headless desktop activity (which logs each call).
#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/bridge.h"
#include "app/game_state.h"
#include "engine/base/settings.h"
#include "engine/jni/desktop/desktop_activity.h"
#include "engine/jni/jni_support.h"
#include "engine/scene/stage.h"
#include "tests/support/game_fixture.h"
#include "tests/support/plain_pixels_renderer.h"

// The exported entry points, declared with the JNI types' C equivalents (JNIEnv*, jobject,
// jfloat, jboolean); a build without the JVM backend (MP_NO_JVM) has none.
#ifndef MP_NO_JVM
extern "C" {
// C linkage keeps these names unmangled so they match the exported ones. The linker does not
// compare parameter types, so a change to an entry point's signature must be repeated here by
// hand.
void Java_org_korvel_cpp_AppActivity_callScaleMyView(void* env, void* self, float ratio);
void Java_org_korvel_cpp_AppActivity_callSetRewardedVideoClosed(void* env, void* self, unsigned char result);
void Java_org_korvel_cpp_AppActivity_callSetRewardedVideoCompleted(void* env, void* self, unsigned char result);
}
#endif

namespace {

namespace fs = std::filesystem;

// Starts each test in a launched game whose renderer has pixels to read back. The renderer is
// chosen before the base SetUp runs, and the log is cleared last, so the counts and call lists in
// a test leave out whatever the launch itself logged.
class Bridge : public GameFixture {
protected:
    void SetUp() override {
        launchRenderer = &PlainPixelsRenderer::shared();  // the shared screen is read back
        GameFixture::SetUp();
        clearLog();
    }
    // The store as written to disk, not as held in memory.
    eng::Settings storedOnDisk() {
        // A separate object loaded from the file: a value that was set in the shared settings but
        // not saved does not show up here.
        eng::Settings disk;
        disk.load(dataDir + "settings.txt");
        return disk;
    }
};

TEST_F(Bridge, InterstitialRequestsWaitForTheNextShow) {
    // The flag is global and the launch may have left it set, which would swallow the first
    // request.
    isAdRequested = false;
    BridgeClass::RequestFullScreenAd();
    BridgeClass::RequestFullScreenAd();
    EXPECT_TRUE(isAdRequested);
    BridgeClass::ShowFullScreenAd();
    EXPECT_FALSE(isAdRequested);
    BridgeClass::RequestFullScreenAd();
    // A show goes out whether or not anything was requested.
    BridgeClass::ShowFullScreenAd();
    BridgeClass::ShowFullScreenAd();
    // Six bridge calls give five activity calls. The second request finds the flag still set and
    // is dropped; the one after the first show goes out because that show cleared it.
    EXPECT_EQ(activityCalls(), (std::vector<std::string>{
                                   "AppActivity.requestNewInterstitial()",
                                   "AppActivity.ShowFullScreenAd()",
                                   "AppActivity.requestNewInterstitial()",
                                   "AppActivity.ShowFullScreenAd()",
                                   "AppActivity.ShowFullScreenAd()",
                               }));
}

TEST_F(Bridge, PagesAndRatingGoToTheirMethods) {
    BridgeClass::openURL();
    BridgeClass::openPrivacyPolicy();
    BridgeClass::RateUs();
    EXPECT_EQ(activityCalls(), (std::vector<std::string>{"AppActivity.openURL()", "AppActivity.openPrivacyPolicy()",
                                                         "AppActivity.RateUs()"}));
    // No address is set in a fresh data directory.
    EXPECT_EQ(logCount("no address set"), 3);
}

TEST_F(Bridge, RewardedVideoClearsBothStoredOutcomesBeforeTheActivityIsCalled) {
    // Both outcomes are made true first; otherwise the checks for false below would pass even if
    // nothing were cleared.
    BridgeClass::setRewardedVideoClosed();
    BridgeClass::setRewardedVideoCompleted();
    ASSERT_TRUE(storedOnDisk().getBool("isVideoClosed"));
    BridgeClass::ShowRewardedVideo();
    EXPECT_FALSE(BridgeClass::checkRewardedVideoClosed());
    EXPECT_FALSE(BridgeClass::checkRewardedVideoCompleted());
    auto disk = storedOnDisk();
    // has tells a stored false from a missing key. The default of true in the next lines does the
    // same: a key that was removed would read as true and fail.
    EXPECT_TRUE(disk.has("isVideoClosed"));
    EXPECT_FALSE(disk.getBool("isVideoClosed", true));
    EXPECT_FALSE(disk.getBool("isVideoCompleted", true));
    EXPECT_EQ(activityCalls(), std::vector<std::string>{"AppActivity.ShowRewardedVideo()"});
}

#ifndef MP_NO_JVM
struct VideoCase {
    bool closedCallback;  // which entry point
    bool value;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// VideoCase. A failing case then reads as "closed 1" instead of raw bytes.
void PrintTo(const VideoCase& c, std::ostream* os) {
    *os << (c.closedCallback ? "closed " : "completed ") << c.value;
}


class BridgeVideo : public Bridge, public ::testing::WithParamInterface<VideoCase> {};

// For a false result the callback must still be logged, but the stored value stays at the false
// that ShowRewardedVideo wrote. With {true, false}, the log shows RESULT == 0 and isVideoClosed
// reads false both in memory and on disk.
TEST_P(BridgeVideo, OutcomeIsLoggedEitherWayAndStoredOnlyWhenTrue) {
    const auto c = GetParam();
    const char* key = c.closedCallback ? "isVideoClosed" : "isVideoCompleted";
    // Clears both outcomes first, so a true found below can only come from the callback.
    BridgeClass::ShowRewardedVideo();
    if (c.closedCallback)
        Java_org_korvel_cpp_AppActivity_callSetRewardedVideoClosed(nullptr, nullptr, c.value ? 1 : 0);
    else
        Java_org_korvel_cpp_AppActivity_callSetRewardedVideoCompleted(nullptr, nullptr, c.value ? 1 : 0);
    // Handed to the engine thread: nothing happens before its next frame.
    EXPECT_EQ(logCount("RESULT == "), 0);
    // Runs one frame, in which the engine thread takes up the call handed to it.
    step();
    EXPECT_EQ(logCount(c.value ? "RESULT == 1" : "RESULT == 0"), 1);
    EXPECT_EQ(eng::Settings::shared().getBool(key), c.value);
    EXPECT_EQ(storedOnDisk().getBool(key), c.value);
    // The other outcome must stay false: each entry point writes only its own key.
    EXPECT_FALSE(eng::Settings::shared().getBool(c.closedCallback ? "isVideoCompleted" : "isVideoClosed"));
}

// Both entry points with both values, four cases in all.
INSTANTIATE_TEST_SUITE_P(Outcomes, BridgeVideo,
                         ::testing::Values(VideoCase{true, true}, VideoCase{true, false}, VideoCase{false, true},
                                           VideoCase{false, false}));

TEST_F(Bridge, BannerCallbackFromAnotherThreadSqueezesOnlyTheSceneRunningThen) {
    // The call comes from a second thread, as on a device. Joining it before the checks makes sure
    // the call has been handed over, so the unchanged values below are not just a matter of
    // timing.
    std::thread activityThread([] { Java_org_korvel_cpp_AppActivity_callScaleMyView(nullptr, nullptr, 0.9f); });
    activityThread.join();
    // Still the defaults: the callback may not touch the settings from its own thread.
    EXPECT_FALSE(eng::Settings::shared().getBool("isAdLoaded"));
    EXPECT_FLOAT_EQ(eng::Settings::shared().getFloat("AdScaleRatio"), 1.0f);
    step();
    auto disk = storedOnDisk();
    EXPECT_TRUE(disk.getBool("isAdLoaded"));
    EXPECT_FLOAT_EQ(disk.getFloat("AdScaleRatio"), 0.9f);
    // A plain pointer to the scene running now. It is used only up to the go below, which replaces
    // that scene.
    eng::Scene* squeezed = scene();
    ASSERT_NE(squeezed, nullptr);
    wait(0.25f);
    // Going from 1.0 to 0.9, half the time gives 1.0 - 0.1 / 2 = 0.95. The tolerance leaves room
    // for the length of a frame.
    EXPECT_NEAR(squeezed->scaleY(), 0.95f, 0.01f) << "half way through the 0.5 s squeeze";
    wait(0.25f);
    EXPECT_NEAR(squeezed->scaleY(), 0.9f, 1e-4);
    EXPECT_NEAR(squeezed->scaleX(), 1.0f, 1e-4);
    // A scene made later starts unsqueezed.
    go("MainScreen");
    // The stored ratio is still 0.9 here, yet the new scene does not take it over.
    EXPECT_FLOAT_EQ(scene()->scaleY(), 1.0f);
}

TEST_F(Bridge, BannerWithNoSceneRunningStoresTheRatioAndGoesOn) {
    // Leaves the stage without a scene, so the callback has nothing to squeeze and must still
    // store the ratio.
    eng::Stage::shared().reset();
    Java_org_korvel_cpp_AppActivity_callScaleMyView(nullptr, nullptr, 0.7f);
    step();
    EXPECT_FLOAT_EQ(eng::Settings::shared().getFloat("AdScaleRatio"), 0.7f);
}
#endif  // MP_NO_JVM

TEST_F(Bridge, ShareWritesTheScreenshotThenOffersIt) {
    go("MainScreen");
    // Takes the place of a banner's squeeze, so the test can see that sharing puts back the scale
    // it found.
    scene()->setScaleY(0.9f);
    clearLog();
    BridgeClass::openShareDialog();
    EXPECT_FLOAT_EQ(scene()->scaleY(), 0.9f) << "the banner squeeze comes back after the capture";
    // Offered once the picture is written, never before.
    EXPECT_TRUE(activityCalls().empty());
    // The file and the offer are both checked after this one frame, since the call itself only
    // starts the share.
    step();
    const std::string path = dataDir + "imageNameToSave.png";
    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(logged(path));
    EXPECT_EQ(activityCalls(), std::vector<std::string>{"AppActivity.openShare()"});
    // The desktop activity keeps the shared picture in its gallery.
    EXPECT_TRUE(fs::exists(dataDir + "gallery"));
}

// The folder in the way has a child of its own, so it can neither be opened as a file nor be
// removed like an empty folder.
TEST_F(Bridge, ShareThatCannotWriteItsPictureOffersNothing) {
    go("MainScreen");
    // A directory in the file's place: the write fails even for root.
    fs::create_directories(dataDir + "imageNameToSave.png/blocked");
    clearLog();
    BridgeClass::openShareDialog();
    step();
    EXPECT_TRUE(activityCalls().empty());
    EXPECT_TRUE(logged("nothing shared"));
    // The game goes on.
    step(3);
    EXPECT_EQ(sceneClass(), "MainScreen");
}

// The null renderer has no screen to read back: nothing is written, nothing offered.
TEST_F(Bridge, ShareWithoutPixelsOffersNothing) {
    // SetUp has already launched the game with a pixel renderer, so the choice takes effect only
    // through a second launch.
    launchRenderer = nullptr;
    launch();
    go("MainScreen");
    clearLog();
    BridgeClass::openShareDialog();
    // More than the one frame a working share needs, so a late offer would still be caught.
    step(2);
    EXPECT_TRUE(activityCalls().empty());
    EXPECT_TRUE(logged("nothing shared"));
    EXPECT_FALSE(fs::exists(dataDir + "imageNameToSave.png"));
}

TEST_F(Bridge, GallerySaveCopiesUnderANewNameEachTime) {
    {
        // The inner block closes the stream, so the bytes are on disk before the copy is made.
        std::ofstream photo(dataDir + "saveImage.png", std::ios::binary);
        photo << "not really a png, but a copy is a copy";
    }
    BridgeClass::saveToGallary("saveImage.png");
    BridgeClass::saveToGallary("saveImage.png");
    EXPECT_EQ(activityCalls(), (std::vector<std::string>{"AppActivity.saveToGallary(saveImage.png)",
                                                         "AppActivity.saveToGallary(saveImage.png)"}));
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(dataDir + "gallery")) copies.push_back(entry.path());
    ASSERT_EQ(copies.size(), 2u);
    // A directory is listed in no fixed order, so the test only asks that the names differ, not
    // which copy came first.
    EXPECT_NE(copies[0], copies[1]);
    for (const auto& copy : copies) {
        // The contents are no real picture, so equal sizes are enough to show that the bytes were
        // copied and not encoded again.
        EXPECT_EQ(fs::file_size(copy), fs::file_size(dataDir + "saveImage.png"));
        // "Mandapora photo 2026-12-24 18.05.33.png", or " (2)" for the second in that second.
        EXPECT_EQ(copy.filename().string().rfind("Mandapora photo 20", 0), 0u) << copy;
        EXPECT_EQ(copy.extension(), ".png");
    }
}

// Three events are expected in order: a saved photo, a shared picture and a failure. The callback
// appends to told, and toShare tells the first two apart.
TEST_F(Bridge, EachPictureKeptIsAnnouncedWithItsFileAndFolder) {
    std::vector<eng::jni::SavedPicture> told;
    eng::jni::installDesktopActivity(true, [&](const eng::jni::SavedPicture& p) { told.push_back(p); });
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is saved.
    std::ofstream(dataDir + "saveImage.png", std::ios::binary) << "a photo";
    BridgeClass::saveToGallary("saveImage.png");
    go("MainScreen");
    BridgeClass::openShareDialog();
    step();
    BridgeClass::saveToGallary("missing.png");  // nothing kept, and told so
    // ASSERT rather than EXPECT, because the lines below index told up to 2.
    ASSERT_EQ(told.size(), 3u);
    // A failure is announced with an empty path and the reason in failure.
    EXPECT_TRUE(told[2].path.empty());
    EXPECT_NE(told[2].failure.find("could not be read back"), std::string::npos) << told[2].failure;
    // Takes off the failed entry so that the loop at the end checks only pictures that were kept.
    told.pop_back();
    EXPECT_FALSE(told[0].toShare);
    EXPECT_TRUE(told[1].toShare);
    EXPECT_EQ(told[0].folder, dataDir + "gallery/");
    EXPECT_NE(told[1].path.find("gallery/Mandapora picture to share 20"), std::string::npos) << told[1].path;
    for (const auto& p : told) EXPECT_TRUE(fs::exists(p.path)) << p.path;
}

TEST_F(Bridge, GallerySaveOfAMissingFileIsLoggedAndSkipped) {
    BridgeClass::saveToGallary("saveImage.png");
    EXPECT_TRUE(logged("could not be read back"));
    // A name that leads out of the data directory is turned down before it is looked for, with a
    // message different from that for a missing file.
    BridgeClass::saveToGallary("../outside.png");
    EXPECT_TRUE(logged("refused"));
    // The gallery folder may or may not have been made by now; if it exists, it must be empty.
    EXPECT_FALSE(fs::exists(dataDir + "gallery") && !fs::is_empty(dataDir + "gallery"));
}

// JNI looks up a method by name and signature together. So openURL with a string parameter, or
// saveToGallary without one, is as unknown as a wrong class or a made-up name: four failed
// lookups, four messages, and no call reaches the activity.
TEST_F(Bridge, UnknownClassOrMethodIsLoggedAndTheGameGoesOn) {
    EXPECT_FALSE(eng::jni::callStaticVoid("org/korvel/cpp/Other", "openURL", "()V"));
    EXPECT_FALSE(eng::jni::callStaticVoid(AppActivityClassName, "openURL", "(Ljava/lang/String;)V"));
    EXPECT_FALSE(eng::jni::callStaticVoidString(AppActivityClassName, "saveToGallary", "()V", "x.png"));
    EXPECT_FALSE(eng::jni::callStaticVoid(AppActivityClassName, "noSuchMethod", "()V"));
    EXPECT_EQ(logCount("not found"), 4);
    EXPECT_TRUE(activityCalls().empty());
}

}  // namespace

namespace {

TEST_F(Bridge, DesktopSettingsGiveThePageAddresses) {
    {
        std::ofstream cfg(dataDir + "activity.cfg");
        // One line for each case of the parser: a comment, a key with spaces around the equals
        // sign, one without, and a line with no key, which is reported while the others still
        // count.
        cfg << "# the maker's pages\n"
               "otherAppsURL = https://example.org/apps\n"
               "privacyPolicyURL=https://example.org/privacy\n"
               "nonsense line\n";
    }
    // Installed again after the file is written, so that the new activity picks up these settings.
    eng::jni::installDesktopActivity(true);
    BridgeClass::openURL();
    BridgeClass::openPrivacyPolicy();
    // Headless: nothing is opened, but the address is named.
    EXPECT_TRUE(logged("would open https://example.org/apps"));
    EXPECT_TRUE(logged("would open https://example.org/privacy"));
    EXPECT_TRUE(logged("expected key = value"));
}

}  // namespace
