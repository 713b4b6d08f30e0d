// Damaged and missing input in the running game: pictures, sounds, the settings store, a writable
// directory that refuses writes, a host activity that lacks its class or a method. Each gives a
// clear log line at most once and the game goes on.
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include "app/bridge.h"
#include "app/game_state.h"
#include "engine/audio/sdl/sdl_audio.h"
#include "engine/base/application.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/settings.h"
#include "engine/jni/desktop/desktop_activity.h"
#include "engine/jni/jni_support.h"
#include "engine/render/picture_writer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/stage.h"
#include "tests/support/game_fixture.h"
#include "tests/support/plain_pixels_renderer.h"
#include "tests/support/pictures.h"
#include "tests/support/storage_faults.h"

namespace fs = std::filesystem;

namespace {

using pictures::Bytes;
using pictures::pngClaiming;
using pictures::readBytes;
using pictures::writeBytes;

// The same file with one byte of its first data chunk changed, so that chunk's checksum is wrong.
Bytes withBadChecksum(Bytes png) {
    for (size_t pos = 8; pos + 12 <= png.size();) {
        const uint32_t len = uint32_t(png[pos]) << 24 | uint32_t(png[pos + 1]) << 16 | uint32_t(png[pos + 2]) << 8 | png[pos + 3];
        if (std::equal(png.begin() + long(pos) + 4, png.begin() + long(pos) + 8, "IDAT") && len > 0) {
            png[pos + 8 + len / 2] ^= 0x5A;
            return png;
        }
        pos += 12 + len;
    }
    ADD_FAILURE() << "no data chunk";
    return png;
}

long peakResidentKB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The generated assets, each linked into a directory of the test's own, where some can be
// replaced by damaged copies or left out.
class DamagedAssets : public GameFixture {
protected:
    void TearDown() override {
        GameFixture::TearDown();
        std::error_code ec;
        if (!assets.empty()) fs::remove_all(assets, ec);
        eng::Files::setAssetDir(MP_ASSET_DIR);
    }

    // replaced: file name to bytes; empty optional content means the file is left out.
    void useAssets(const std::map<std::string, std::optional<Bytes>>& replaced) {
        assets = dataDir + "assets";
        fs::create_directories(assets);
        for (const auto& entry : fs::directory_iterator(MP_ASSET_DIR)) {
            const std::string name = entry.path().filename().string();
            auto it = replaced.find(name);
            if (it == replaced.end()) fs::create_symlink(entry.path(), assets + "/" + name);
            else if (it->second) writeBytes(assets + "/" + name, *it->second);
        }
        eng::Files::setAssetDir(assets);
        // Nothing decoded ahead from the old directory may stand in for a damaged file.
        auto& cache = eng::TextureCache::shared();
        cache.waitForDecodes();
        cache.prefetch({});
        cache.clear();
    }

    std::string assets;
};

struct PictureCase {
    const char* what;
    std::function<std::optional<Bytes>(const Bytes& real)> make;
};

class DamagedPicture : public DamagedAssets, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(DamagedPicture, TheTitleScreenShowsThePlaceholderLogsOnceAndItsButtonStillPlays) {
    const Bytes real = readBytes(std::string(MP_ASSET_DIR) + "/MS_play.png");
    ASSERT_GT(real.size(), 100u);
    useAssets({{"MS_play.png", GetParam().make(real)}});
    clearLog();

    const long peakBefore = peakResidentKB();
    go("MainScreen");
    // Rejected from its header: no pixel memory for the size it claims.
    EXPECT_LT(peakResidentKB() - peakBefore, 200 * 1024);
    auto* play = nodeAs<eng::Sprite>("playButton");
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->texture());
    EXPECT_TRUE(play->texture()->isPlaceholder());
    EXPECT_EQ(play->contentSize(), eng::Size(eng::TextureCache::kPlaceholderSide, eng::TextureCache::kPlaceholderSide));

    // Shown again on a second visit: still the one line.
    go("LevelScreen");
    go("MainScreen");
    EXPECT_EQ(logCount("MS_play.png"), 1);
    wait(2.1f);
    tapNode("playButton");
    EXPECT_TRUE(waitForScene("LevelScreen", 3));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, DamagedPicture,
    ::testing::Values(PictureCase{"missing", [](const Bytes&) { return std::optional<Bytes>(); }},
                      PictureCase{"empty", [](const Bytes&) { return std::optional<Bytes>(Bytes{}); }},
                      PictureCase{"truncated",
                                  [](const Bytes& b) { return std::optional<Bytes>(Bytes(b.begin(), b.begin() + long(b.size() / 2))); }},
                      PictureCase{"badChecksum", [](const Bytes& b) { return std::optional<Bytes>(withBadChecksum(b)); }},
                      PictureCase{"claims100000x100000",
                                  [](const Bytes&) { return std::optional<Bytes>(pngClaiming(100000, 100000)); }},
                      PictureCase{"notAPicture", [](const Bytes&) {
                                      return std::optional<Bytes>(Bytes{'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0});
                                  }}),
    [](const auto& info) { return std::string(info.param.what); });

struct SoundCase {
    const char* what;
    const char* file;
    std::function<std::optional<Bytes>(const Bytes& real)> make;
    int logLines;  // about that file
};

class DamagedSound : public DamagedAssets, public ::testing::WithParamInterface<SoundCase> {};

// With the real mixer (on SDL's dummy driver), as the game plays it.
TEST_P(DamagedSound, TheGamePlaysOnAndSaysSoOnce) {
    const SoundCase& c = GetParam();
    const Bytes real = readBytes(std::string(MP_ASSET_DIR) + "/" + c.file);
    ASSERT_GT(real.size(), 100u);
    useAssets({{c.file, c.make(real)}});
    auto mixer = eng::createSDLAudio();
    ASSERT_NE(mixer, nullptr) << "SDL's dummy audio driver should always open";
    eng::setAudio(std::move(mixer));
    clearLog();

    // A relaunch starts the music; the title screen's buttons tap.
    eng::Stage::shared().reset();
    eng::Stage::shared().setRenderer(nullptr);
    ASSERT_TRUE(eng::Application::instance()->applicationDidFinishLaunching());
    ASSERT_TRUE(waitForScene("MainScreen", 3));
    wait(2.1f);
    for (int i = 0; i < 3; ++i) {
        tapNode("soundButton");
        wait(0.5f);
    }
    EXPECT_EQ(logCount(c.file), c.logLines);
    tapNode("playButton");
    EXPECT_TRUE(waitForScene("LevelScreen", 3));
    eng::setAudio(std::make_unique<eng::RecordingAudio>());
}

INSTANTIATE_TEST_SUITE_P(
    Sounds, DamagedSound,
    ::testing::Values(
        SoundCase{"missingEffect", "TapButton.mp3", [](const Bytes&) { return std::optional<Bytes>(); }, 1},
        SoundCase{"emptyEffect", "TapButton.mp3", [](const Bytes&) { return std::optional<Bytes>(Bytes{}); }, 1},
        SoundCase{"garbageEffect", "TapButton.mp3",
                  [](const Bytes&) { return std::optional<Bytes>(Bytes(4096, 0xA7)); }, 1},
        // Half a file decodes to half a sound: nothing to report.
        SoundCase{"truncatedEffect", "TapButton.mp3",
                  [](const Bytes& b) { return std::optional<Bytes>(Bytes(b.begin(), b.begin() + long(b.size() / 2))); }, 0},
        SoundCase{"missingMusic", "music 3.mp3", [](const Bytes&) { return std::optional<Bytes>(); }, 1},
        SoundCase{"garbageMusic", "music 3.mp3", [](const Bytes&) { return std::optional<Bytes>(Bytes(4096, 0xA7)); }, 1}),
    [](const auto& info) { return std::string(info.param.what); });

struct StoreCase {
    const char* what;
    std::string content;
    bool damaged;
};

class DamagedStore : public GameFixture, public ::testing::WithParamInterface<StoreCase> {};

// The store as a previous run may have left it; the game launches on it as the platform would.
TEST_P(DamagedStore, LaunchReadsItAsEmptyOnceAndWritesAGoodStoreAgain) {
    const std::string path = dataDir + "settings.txt";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << GetParam().content;
    }
    clearLog();
    eng::Stage::shared().reset();
    eng::Settings::shared().load(path);
    ASSERT_TRUE(eng::Application::instance()->applicationDidFinishLaunching());
    EXPECT_EQ(logCount("settings.txt is damaged"), GetParam().damaged ? 1 : 0);
    ASSERT_TRUE(waitForScene("MainScreen", 3));

    // What launch wrote is on disk, whole, and a banner then squeezes by the stored ratio.
    eng::Settings reread;
    reread.load(path);
    EXPECT_FLOAT_EQ(reread.getFloat("AdScaleRatio", -1), 1.0f);
    EXPECT_TRUE(reread.has("isAdLoaded"));
    EXPECT_EQ(logCount("damaged"), GetParam().damaged ? 1 : 0);
    BridgeClass::scaleMyView();
    wait(0.6f);
    EXPECT_FLOAT_EQ(scene()->scaleY(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, DamagedStore,
    ::testing::Values(StoreCase{"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), true},
                      StoreCase{"cutMidLine", "mandapora-settings 1\nf AdScaleRatio 0.", false},
                      StoreCase{"cutMidKey", "mandapora-settings 1\nb isAdLo", true},
                      StoreCase{"nulBytes", std::string("mandapora-settings 1\nb isAdLoaded \0\0\0\n", 38), true},
                      StoreCase{"notANumber", "mandapora-settings 1\nf AdScaleRatio nan\n", false},
                      StoreCase{"headerOnly", "mandapora-settings 1\n", false},
                      StoreCase{"aMegabyteOfJunk", std::string(1 << 20, 'x'), true}),
    [](const auto& info) { return std::string(info.param.what); });

// --- a writable directory that refuses the photo ---

enum class Action { TakePhoto, Share, Save };
enum class Block { DirectoryAtTheFile, DiskFull };

struct WriteCase {
    const char* what;
    Action action;
    Block block;
};

class RefusedWrite : public GameFixture, public ::testing::WithParamInterface<WriteCase> {
protected:
    // Pictures that could be made, so that only the write is refused.
    void SetUp() override {
        launchRenderer = &PlainPixelsRenderer::shared();
        GameFixture::SetUp();
    }
    int calls(const std::string& text) const {
        const auto all = activityCalls();
        return int(std::count_if(all.begin(), all.end(), [&](const std::string& c) { return c.find(text) != std::string::npos; }));
    }

    // Running as root, permissions stop nothing: a directory where the file goes, or a full
    // device (no write of this process can grow a file).
    void block(const std::string& file, Block how) {
        const std::string path = dataDir + file;
        std::error_code ec;
        fs::remove(path, ec);
        if (how == Block::DirectoryAtTheFile) fs::create_directories(path + "/blocked");
        if (how == Block::DiskFull) full.emplace();
    }
    void unblock() {
        eng::PictureWriter::shared().waitIdle();
        full.reset();
    }
    std::optional<FullDevice> full;
};

TEST_P(RefusedWrite, FailsCleanlyWithNoGalleryOrShareCallAndTheGameGoesOn) {
    const WriteCase& c = GetParam();
    go("PhotoShoot1");
    wait(2.1f);
    if (c.action == Action::TakePhoto) block("saveImage.png", c.block);
    tapNode("cameraViewButton");
    ASSERT_TRUE(waitForScene("Photoshoot", 4));
    unblock();
    wait(1.6f);
    tapNode("shutterButton");
    wait(2.2f);
    clearLog();
    if (c.action == Action::Share) {
        block("imageNameToSave.png", c.block);
        tapNode("shareButton");
        passParentGate();
    }
    if (c.action == Action::Save) {
        block("saveImage.png", c.block);
        tapNode("saveButton");
    }
    step(2);
    unblock();
    step(2);
    EXPECT_EQ(calls("openShare"), 0);
    EXPECT_EQ(calls("saveToGallary"), 0);
    if (c.action != Action::TakePhoto) {
        EXPECT_GE(logCount("cannot write"), 1);
    }
    EXPECT_FALSE(fs::exists(dataDir + "gallery") && !fs::is_empty(dataDir + "gallery"));

    // The game goes on: the photo folds away, the camera comes back, the back key leaves.
    wait(1.1f);
    tapNode("closeButton");
    wait(1.5f);
    EXPECT_EQ(sceneClass(), "Photoshoot");
    backKey();
    EXPECT_TRUE(waitForScene("PhotoShoot1", 3));
}

INSTANTIATE_TEST_SUITE_P(
    Writes, RefusedWrite,
    ::testing::Values(WriteCase{"takePhotoDirectoryAtTheFile", Action::TakePhoto, Block::DirectoryAtTheFile},
                      WriteCase{"takePhotoDiskFull", Action::TakePhoto, Block::DiskFull},
                      WriteCase{"shareDirectoryAtTheFile", Action::Share, Block::DirectoryAtTheFile},
                      WriteCase{"shareDiskFull", Action::Share, Block::DiskFull},
                      WriteCase{"saveDirectoryAtTheFile", Action::Save, Block::DirectoryAtTheFile},
                      WriteCase{"saveDiskFull", Action::Save, Block::DiskFull}),
    [](const auto& info) { return std::string(info.param.what); });

// --- a host activity without its class, or without one of its methods ---

// The desktop activity with one method taken away (or all of them, for a missing class), the
// way an older or broken activity would lack it.
class ActivityWithout : public eng::jni::Backend {
public:
    explicit ActivityWithout(std::string method) : missing_(std::move(method)), real_(config()) {}
    bool callStatic(const std::string& cls, const std::string& method, const std::string& sig) override {
        if (lacks(method)) return notFound(cls, method);
        return real_.callStatic(cls, method, sig);
    }
    bool callStaticString(const std::string& cls, const std::string& method, const std::string& sig,
                          const std::string& arg) override {
        if (lacks(method)) return notFound(cls, method);
        return real_.callStaticString(cls, method, sig, arg);
    }

private:
    static eng::jni::DesktopActivityConfig config() {
        eng::jni::DesktopActivityConfig c;
        c.picturesDir = eng::Files::writablePath() + "gallery";
        c.openBrowser = false;
        return c;
    }
    bool lacks(const std::string& method) const { return missing_ == "*" || method == missing_; }
    static bool notFound(const std::string& cls, const std::string& method) {
        eng::log("jni: %s.%s not found, call skipped", cls.c_str(), method.c_str());
        return false;
    }
    std::string missing_;
    eng::jni::DesktopActivity real_;
};

class MissingJava : public GameFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // The photo and the shared screen are made, so every call site is reached.
    void SetUp() override {
        launchRenderer = &PlainPixelsRenderer::shared();
        GameFixture::SetUp();
    }
};

// Every screen that calls the activity, played through: adverts on the level map and the next
// button, the title screen's pages and share, the camera's share, save and home.
TEST_P(MissingJava, EveryCallSiteSkipsItAndTheGameGoesOn) {
    const std::string missing = GetParam();
    eng::jni::setBackend(std::make_unique<ActivityWithout>(missing));
    clearLog();

    go("MainScreen");
    wait(2.1f);
    for (const char* button : {"moreAppsButton", "privacyButton", "shareButton"}) {
        tapNode(button);
        passParentGate();
        wait(0.5f);
    }
    EXPECT_EQ(sceneClass(), "MainScreen");
    go("LevelScreen");
    wait(0.3f);
    ASSERT_NO_FATAL_FAILURE(takeCameraPhoto());
    tapNode("shareButton");
    passParentGate();
    wait(1.1f);
    tapNode("saveButton");
    wait(1.1f);
    tapNode("closeButton");
    wait(1.5f);
    tapNode("homeButton");
    EXPECT_TRUE(waitForScene("LevelScreen", 3));

    const auto calls = activityCalls();
    if (missing == "*") {
        EXPECT_TRUE(calls.empty());
    } else {
        for (const auto& call : calls) EXPECT_EQ(call.find("AppActivity." + missing + "("), std::string::npos) << call;
        EXPECT_FALSE(calls.empty());
    }
    EXPECT_GE(logCount("not found"), 1);
}

INSTANTIATE_TEST_SUITE_P(Activity, MissingJava,
                         ::testing::Values("*", "openURL", "openPrivacyPolicy", "openShare", "saveToGallary",
                                           "requestNewInterstitial", "ShowFullScreenAd"),
                         [](const auto& info) {
                             return std::string(info.param) == "*" ? std::string("theClass") : std::string(info.param);
                         });

}  // namespace
