// Where the desktop keeps a user's pictures and data, and the names saved pictures get there.
// GLib reads $HOME, $XDG_CONFIG_HOME and user-dirs.dirs once a process, so each case asks in a
// child process of its own, which must answer within a few seconds (a pipe or an endless device
// as the file must not hold the game up).
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/files.h"
#include "engine/jni/desktop/desktop_activity.h"
#include "engine/jni/desktop/user_dirs.h"
#include "tests/support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;

// What ask() printed in a child with the environment set as given (nullopt: unset); "timeout"
// when it did not answer in 5 s.
std::string inChild(const std::vector<std::pair<const char*, std::optional<std::string>>>& env,
                    const std::function<std::string()>& ask) {
    int out[2];
    if (::pipe(out) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        for (const auto& [name, value] : env) value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
        const std::string answer = ask();
        (void)!::write(out[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(out[1]);
    std::string answer;
    pollfd p{out[0], POLLIN, 0};
    char buf[4096];
    bool done = false, late = false;
    while (!done) {
        if (::poll(&p, 1, 5000) <= 0) {
            late = true;
            break;
        }
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) done = true;
        else answer.append(buf, size_t(n));
    }
    ::close(out[0]);
    if (late) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return late ? "timeout" : answer;
}

class UserDirs : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("mandapora-userdirs-" + std::to_string(::getpid()));
        fs::remove_all(root);
        home = (root / "home").string();
        fs::create_directories(root / "home" / ".config");
    }
    void TearDown() override { fs::remove_all(root); }
    std::string pictures(const std::optional<std::string>& configHome = std::nullopt) {
        return inChild({{"HOME", home}, {"XDG_CONFIG_HOME", configHome}}, [] { return eng::jni::picturesFolder(); });
    }
    fs::path root;
    std::string home;
};

TEST_F(UserDirs, PicturesFolderAsTheDesktopSetsIt) {
    struct Case {
        const char* name;
        std::string file;  // user-dirs.dirs; "" for none
        bool ownConfigHome;
        std::string want;
    } cases[] = {
        {"no file", "", false, home + "/Pictures"},
        {"under home", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", false, home + "/Bilder"},
        {"absolute", "XDG_PICTURES_DIR=\"/srv/photos/\"\n", false, "/srv/photos"},
        {"relative is no setting", "XDG_PICTURES_DIR=\"Photos\"\n", false, home + "/Pictures"},
        {"comment", "# XDG_PICTURES_DIR=\"/nowhere\"\n", false, home + "/Pictures"},
        {"XDG_CONFIG_HOME", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n", true, home + "/Fotos"},
        {"the last wins", "XDG_PICTURES_DIR=\"/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", false, home + "/b"},
        // Never a folder beside the home ("/home/ufoo"): GLib reads it inside the home.
        {"$HOME glued to a name", "XDG_PICTURES_DIR=\"$HOMEfoo\"\n", false, home + "/foo"},
        {"the home itself means none", "XDG_PICTURES_DIR=\"$HOME/\"\n", false, home + "/Pictures"},
        // GLib would stop at the NUL and save into "$HOME/Pic".
        {"a NUL inside the value", std::string("XDG_PICTURES_DIR=\"$HOME/Pic\0tures\"\n", 38), false, home + "/Pictures"},
        {"far too large", std::string(200000, '#') + "\nXDG_PICTURES_DIR=\"/big\"\n", false, home + "/Pictures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path config = c.ownConfigHome ? root / "config" : root / "home" / ".config";
        fs::remove(root / "home" / ".config" / "user-dirs.dirs");
        fs::remove_all(root / "config");
        fs::create_directories(config);
        if (!c.file.empty()) std::ofstream(config / "user-dirs.dirs", std::ios::binary) << c.file;
        EXPECT_EQ(pictures(c.ownConfigHome ? std::optional(config.string()) : std::nullopt), c.want);
    }
}

// A pipe waits for a writer that never comes; a device never ends. Neither is read.
TEST_F(UserDirs, APipeOrADeviceAsTheSettingsIsPassedOverAtOnce) {
    const fs::path file = root / "home" / ".config" / "user-dirs.dirs";
    struct Case {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }},
        {"/dev/zero", [&] { fs::create_symlink("/dev/zero", file); }},
        {"a folder", [&] { fs::create_directory(file); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file);
        c.make();
        EXPECT_EQ(pictures(), home + "/Pictures");
        std::string why;
        EXPECT_FALSE(eng::jni::userDirsUsable(file.string(), why));
        EXPECT_FALSE(why.empty());
    }
}

// Without $HOME the home is the password database's, never a shared fixed folder.
TEST_F(UserDirs, WithoutHomeTheUsersOwnFoldersFromThePasswordDatabase) {
    const passwd* pw = ::getpwuid(::getuid());
    ASSERT_TRUE(pw && pw->pw_dir);
    const std::string own = pw->pw_dir;
    const std::string got = inChild({{"HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}},
                                    [] { return eng::jni::homeFolder() + "|" + eng::jni::dataFolder(); });
    EXPECT_EQ(got, own + "|" + own + "/.local/share");
    EXPECT_EQ(inChild({{"HOME", home}, {"XDG_DATA_HOME", root.string() + "/data"}}, [] { return eng::jni::dataFolder(); }),
              root.string() + "/data");
}

TEST(GalleryNames, SavedPicturesGetNamesAPersonReads) {
    setenv("TZ", "UTC", 1);
    tzset();
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 24;
    t.tm_hour = 18;
    t.tm_min = 5;
    t.tm_sec = 33;
    const std::time_t when = timegm(&t);
    EXPECT_EQ(eng::jni::galleryName(false, when), "Mandapora photo 2026-12-24 18.05.33.png");
    EXPECT_EQ(eng::jni::galleryName(true, when), "Mandapora picture to share 2026-12-24 18.05.33.png");
    EXPECT_EQ(eng::jni::galleryName(false, when, 2), "Mandapora photo 2026-12-24 18.05.33 (2).png");
}

class GalleryCopies : public EngineTest {};

// Saves landing in the same second (a clock held still) each get a name of their own, and every
// earlier copy stays as it was.
TEST_F(GalleryCopies, ManySavesInOneSecondEachGetTheNextNumber) {
    setenv("TZ", "UTC", 1);
    tzset();
    const std::time_t when = 1798135533;  // 2026-12-24 18.05.33
    const std::string gallery = tempDir + "gallery/";
    std::vector<eng::jni::SavedPicture> told;
    eng::jni::DesktopActivityConfig config;
    config.picturesDir = gallery;
    config.openBrowser = false;
    config.clock = [&] { return when; };
    config.announce = [&](const eng::jni::SavedPicture& p) { told.push_back(p); };
    eng::jni::DesktopActivity activity(config);
    struct Save {
        bool toShare;
        const char* bytes;
        const char* want;
    } saves[] = {
        {false, "photo 1", "Mandapora photo 2026-12-24 18.05.33.png"},
        {false, "photo 2", "Mandapora photo 2026-12-24 18.05.33 (2).png"},
        {true, "share 1", "Mandapora picture to share 2026-12-24 18.05.33.png"},
        {false, "photo 3", "Mandapora photo 2026-12-24 18.05.33 (3).png"},
        {false, "photo 4", "Mandapora photo 2026-12-24 18.05.33 (4).png"},
        {true, "share 2", "Mandapora picture to share 2026-12-24 18.05.33 (2).png"},
    };
    for (const Save& s : saves) {
        const char* file = s.toShare ? "imageNameToSave.png" : "saveImage.png";
        std::ofstream(tempDir + file, std::ios::binary) << s.bytes;
        if (s.toShare)
            activity.callStatic("org/korvel/cpp/AppActivity", "openShare", "()V");
        else
            activity.callStaticString("org/korvel/cpp/AppActivity", "saveToGallary", "(Ljava/lang/String;)V", file);
    }
    ASSERT_EQ(told.size(), std::size(saves));
    for (size_t i = 0; i < std::size(saves); ++i) {
        SCOPED_TRACE(saves[i].want);
        EXPECT_EQ(told[i].path, gallery + saves[i].want);
        EXPECT_TRUE(told[i].failure.empty());
        std::ifstream in(gallery + saves[i].want, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), saves[i].bytes);
    }
    // Nothing else: no temporary left beside them.
    EXPECT_EQ(size_t(std::distance(fs::directory_iterator(gallery), fs::directory_iterator())), std::size(saves));
}

}  // namespace
