// The writable directory's files: no link there is followed, every new gallery name is claimed
// whole even against another copy of the game, and what killed writes left is cleared at start
// without touching a write in progress.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/settings.h"
#include "engine/jni/desktop/desktop_activity.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/storage_faults.h"

namespace {

namespace fs = std::filesystem;
using eng::Files;

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FilesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        outside = tempDir.substr(0, tempDir.size() - 1) + "-outside/";
        fs::create_directories(outside);
    }
    void TearDown() override {
        fs::remove_all(outside);
        EngineTest::TearDown();
    }
    std::string outside;  // beside the writable directory, where a planted link would lead
};

TEST_F(FilesTest, NoLinkInTheWritableDirectoryIsFollowed) {
    std::ofstream(outside + "settings.txt") << "mandapora-settings 1\nb isAdLoaded 1\n";
    std::ofstream(outside + "photo.png") << "someone else's file";
    fs::create_symlink(outside + "settings.txt", tempDir + "settings.txt");
    fs::create_symlink(outside + "photo.png", tempDir + "saveImage.png");
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(Files::readFile(tempDir + "saveImage.png", bytes));
    EXPECT_FALSE(Files::exists(tempDir + "saveImage.png"));
    eng::Settings s;
    s.load(tempDir + "settings.txt");
    EXPECT_FALSE(s.has("isAdLoaded"));
    s.setBool("isAdLoaded", false);
    ASSERT_TRUE(s.flush());
    // The link is replaced by the store; what it pointed at is as it was.
    EXPECT_FALSE(fs::is_symlink(tempDir + "settings.txt"));
    EXPECT_EQ(contents(outside + "settings.txt"), "mandapora-settings 1\nb isAdLoaded 1\n");
    // Outside the writable directory (the assets) links are the installer's business.
    fs::create_symlink(outside + "photo.png", outside + "link.png");
    EXPECT_TRUE(Files::readFile(outside + "link.png", bytes));
}

TEST_F(FilesTest, APipeWhereAFileIsExpectedIsNotWaitedFor) {
    ASSERT_EQ(::mkfifo((tempDir + "saveImage.png").c_str(), 0644), 0);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(Files::readFile(tempDir + "saveImage.png", bytes));
}

// Two copies of the game saving into one gallery in the same second: each announced name holds
// that copy's own photo, and none is lost.
TEST_F(FilesTest, TwoWritersClaimingNamesInOneFolderNeverShareOne) {
    constexpr int kSaves = 40;
    const std::string gallery = tempDir + "gallery/";
    fs::create_directories(gallery);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    pid_t copies[2];
    for (int c = 0; c < 2; ++c) {
        copies[c] = ::fork();
        if (copies[c] == 0) {
            ::close(out[0]);
            for (int i = 0; i < kSaves; ++i) {
                const std::string photo = "copy " + std::to_string(c) + " photo " + std::to_string(i);
                int error = 0;
                const std::string path = Files::writeFileAsNew(
                    gallery, [](int n) { return eng::jni::galleryName(false, 1798135533, n); }, eng::jni::kCopiesPerSecond,
                    photo.data(), photo.size(), &error);
                const std::string line = (path.empty() ? "failed " + std::to_string(error) : path) + "\t" + photo + "\n";
                (void)!::write(out[1], line.data(), line.size());
            }
            ::_exit(0);
        }
    }
    ::close(out[1]);
    std::string report;
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) report.append(buf, size_t(n));
    ::close(out[0]);
    for (pid_t pid : copies) ::waitpid(pid, nullptr, 0);
    std::set<std::string> names;
    size_t lines = 0;
    for (size_t at = 0, end; (end = report.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = report.substr(at, end - at);
        const size_t tab = line.find('\t');
        const std::string path = line.substr(0, tab), photo = line.substr(tab + 1);
        ++lines;
        ASSERT_EQ(path.rfind(gallery, 0), 0u) << line;
        EXPECT_TRUE(names.insert(path).second) << "announced twice: " << path;
        EXPECT_EQ(contents(path), photo) << path;
    }
    EXPECT_EQ(lines, size_t(2 * kSaves));
    EXPECT_EQ(size_t(std::distance(fs::directory_iterator(gallery), fs::directory_iterator())), size_t(2 * kSaves));
}

// At start: a killed write's temporary goes, so do an older version's "....tmp" files; one a live
// writer holds (another copy writing now), one just made, links and folders stay.
TEST_F(FilesTest, LeftoversOfKilledWritesAreClearedButNotAWriteInProgress) {
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    auto make = [&](const std::string& name, bool aged) {
        std::ofstream(tempDir + name) << "half a picture";
        if (aged) fs::last_write_time(tempDir + name, old);
    };
    make(".Mandapora photo 2026-12-24 18.05.33.png.mp-tmp-Ab12Cd", true);
    make(".settings.txt.mp-tmp-Zz99Yy", true);
    make("Mandapora photo 2026-12-24 18.05.33.png.tmp", false);
    make(".settings.txt.mp-tmp-New123", false);                 // just made: a writer may be starting
    make(".saveImage.png.mp-tmp-Held00", true);                 // held below
    make("Mandapora photo 2026-12-24 18.05.34.png", true);      // a photo, not ours to remove
    make("notes.txt", true);
    fs::create_symlink(outside, tempDir + ".link.mp-tmp-Link00");
    fs::create_directory(tempDir + "folder.tmp");
    const int held = ::open((tempDir + ".saveImage.png.mp-tmp-Held00").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // Locks belong to the open file: a child process checks, as another copy of the game would.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(Files::clearLeftovers(tempDir, "Mandapora "));
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(held);
    EXPECT_EQ(WEXITSTATUS(status), 3);
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(tempDir)) left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{".settings.txt.mp-tmp-New123", ".saveImage.png.mp-tmp-Held00",
                                           "Mandapora photo 2026-12-24 18.05.34.png", "notes.txt",
                                           ".link.mp-tmp-Link00", "folder.tmp"}));
    EXPECT_EQ(logCount("cleared 3 unfinished files"), 0) << "logged in the child";
}

// A copy the gallery cannot take is announced as failed, with why in a person's words, in one
// log line; no file is left.
TEST_F(FilesTest, AGalleryCopyThatFailsIsToldWithWhy) {
    std::vector<eng::jni::SavedPicture> told;
    auto activity = [&](const std::string& folder) {
        eng::jni::DesktopActivityConfig config;
        config.picturesDir = folder;
        config.openBrowser = false;
        config.announce = [&](const eng::jni::SavedPicture& p) { told.push_back(p); };
        return eng::jni::DesktopActivity(config);
    };
    auto save = [&](eng::jni::DesktopActivity& a) {
        a.callStaticString("org/korvel/cpp/AppActivity", "saveToGallary", "(Ljava/lang/String;)V", "saveImage.png");
    };
    std::ofstream(tempDir + "saveImage.png", std::ios::binary) << "a photo";
    const std::string gallery = tempDir + "gallery/";
    fs::create_directories(gallery);
    struct Case {
        const char* what;
        std::string folder;
        const char* why;
        std::function<void(eng::jni::DesktopActivity&)> run;
    };
    std::ofstream(tempDir + "a-file") << "x";
    const Case cases[] = {
        {"read-only", gallery, "the folder is read-only",
         [&](eng::jni::DesktopActivity& a) {
             ReadOnlyDirectory ro(gallery);
             ASSERT_TRUE(ro.ok());
             save(a);
         }},
        {"full", gallery, "the disk is full",
         [&](eng::jni::DesktopActivity& a) {
             FullDevice full;
             save(a);
         }},
        {"missing", tempDir + "a-file/Mandapora/", "the folder is missing", save},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        const int before = logCount("could not be saved"), beforeWhy = logCount(c.why);
        auto a = activity(c.folder);
        c.run(a);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].path.empty());
        EXPECT_EQ(told[0].failure, c.why);
        EXPECT_EQ(logCount("could not be saved"), before + 1);
        EXPECT_EQ(logCount(c.why), beforeWhy + 1);
        EXPECT_TRUE(fs::is_empty(gallery));
    }
}

}  // namespace
