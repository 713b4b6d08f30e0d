// Where the desktop keeps a user's pictures, and the names saved pictures get there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/jni/desktop/desktop_activity.h"
#include "engine/jni/desktop/user_dirs.h"

namespace {

namespace fs = std::filesystem;

TEST(UserDirs, PicturesFolderAsTheDesktopSetsIt) {
    // The process id keeps test runs going on at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("mandapora-userdirs-" + std::to_string(::getpid()));
    const std::string home = (root / "home").string();
    struct Case {
        const char* name;
        std::string file;  // user-dirs.dirs; "" for none
        // When true, the file lies in a separate config folder that is passed in; otherwise an
        // empty string is passed and the file is looked for in .config under home.
        bool ownConfigHome;
        std::string want;
    } cases[] = {
        {"no file", "", false, home + "/Pictures"},
        {"under home", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", false, home + "/Bilder"},
        {"absolute", "XDG_PICTURES_DIR=\"/srv/photos/\"\n", false, "/srv/photos"},
        {"relative is no setting", "XDG_PICTURES_DIR=\"Photos\"\n", false, home + "/Pictures"},
        {"comment", "# XDG_PICTURES_DIR=\"/nowhere\"\n", false, home + "/Pictures"},
        {"XDG_CONFIG_HOME", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n", true, home + "/Fotos"},
        {"the last wins", "XDG_PICTURES_DIR=\"/a\"\n  XDG_PICTURES_DIR=\"$HOME/b\"\n", false, home + "/b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from an empty tree, or a file left by an earlier row would answer for
        // one that has none.
        fs::remove_all(root);
        const fs::path config = c.ownConfigHome ? root / "config" : root / "home" / ".config";
        fs::create_directories(config);
        if (!c.file.empty()) std::ofstream(config / "user-dirs.dirs") << c.file;
        // The trailing slash of "/srv/photos/" is dropped, and a relative or commented setting
        // falls back to Pictures under home.
        EXPECT_EQ(eng::jni::picturesFolder(home, c.ownConfigHome ? config.string() : ""), c.want);
    }
    fs::remove_all(root);
}

TEST(UserDirs, SavedPicturesGetNamesAPersonReads) {
    // The name shows a clock time, so the zone is fixed; otherwise the expected 18.05.33 would
    // depend on the machine.
    setenv("TZ", "UTC", 1);
    tzset();
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so 11 is December.
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 24;
    t.tm_hour = 18;
    t.tm_min = 5;
    t.tm_sec = 33;
    // timegm reads the fields as UTC, matching the zone set above.
    const std::time_t when = timegm(&t);
    EXPECT_EQ(eng::jni::galleryName(false, when), "Mandapora photo 2026-12-24 18.05.33.png");
    EXPECT_EQ(eng::jni::galleryName(true, when), "Mandapora picture to share 2026-12-24 18.05.33.png");
    EXPECT_EQ(eng::jni::galleryName(false, when, 2), "Mandapora photo 2026-12-24 18.05.33 (2).png");
}

}  // namespace
