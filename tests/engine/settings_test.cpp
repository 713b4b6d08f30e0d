#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/base/files.h"
#include "engine/base/settings.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/storage_faults.h"

using namespace eng;

class SettingsTest : public EngineTest {
protected:
    std::string path() const { return tempDir + "settings.txt"; }
    static std::string read(const std::string& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(SettingsTest, RoundTrip) {
    Settings s;
    s.load(path());
    s.setBool("isAdLoaded", true);
    s.setBool("isVideoClosed", false);
    s.setFloat("AdScaleRatio", 0.8125f);
    s.setFloat("tiny", 1.17549435e-38f);
    ASSERT_TRUE(s.flush());
    Settings t;
    t.load(path());
    EXPECT_TRUE(t.getBool("isAdLoaded"));
    EXPECT_TRUE(t.has("isVideoClosed"));
    EXPECT_FALSE(t.getBool("isVideoClosed", true));
    EXPECT_EQ(t.getFloat("AdScaleRatio"), 0.8125f);
    EXPECT_EQ(t.getFloat("tiny"), 1.17549435e-38f);
    EXPECT_EQ(t.getFloat("absent", 2.5f), 2.5f);
    EXPECT_FALSE(t.has("absent"));
}

TEST_F(SettingsTest, FlushReplacesTheStoreWholeAndAHalfWrittenTemporaryIsIgnored) {
    Settings s;
    s.load(path());
    s.setFloat("AdScaleRatio", 1.0f);
    ASSERT_TRUE(s.flush());
    const std::string before = read(path());
    // A crash mid-write leaves only a partial temporary file; the store is untouched.
    std::ofstream(path() + ".tmp") << "mandapora-settings 1\nf AdScale";
    Settings t;
    t.load(path());
    EXPECT_EQ(t.getFloat("AdScaleRatio"), 1.0f);
    EXPECT_EQ(read(path()), before);
    t.setFloat("AdScaleRatio", 0.5f);
    ASSERT_TRUE(t.flush());
    EXPECT_FALSE(std::filesystem::exists(path() + ".tmp"));
    Settings u;
    u.load(path());
    EXPECT_EQ(u.getFloat("AdScaleRatio"), 0.5f);
}

TEST_F(SettingsTest, AKeyThatCannotBeStoredDoesNotDamageTheRest) {
    Settings s;
    s.load(path());
    s.setBool("two words", true);
    s.setFloat("AdScaleRatio", 0.5f);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(logCount("two words"), 1);
    Settings t;
    t.load(path());
    EXPECT_EQ(t.getFloat("AdScaleRatio"), 0.5f);
    EXPECT_EQ(logCount("damaged"), 0);
}

TEST_F(SettingsTest, AFailedFlushIsLoggedAndTheValuesStay) {
    Settings s;
    s.load(tempDir + "gone/settings.txt");
    s.setBool("isAdLoaded", true);
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(logCount("cannot write"), 1);
    EXPECT_TRUE(s.getBool("isAdLoaded"));
}

TEST_F(SettingsTest, ADamagedStoreReadsAsEmptyWithOneLogLine) {
    const char* damaged[] = {"garbage", "mandapora-settings 1\nb key maybe\n", "mandapora-settings 1\nf key 1.0x\n",
                             "mandapora-settings 1\nq key 1\n", "mandapora-settings 1\nb key\n", "\x89PNG\x01\x02"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        std::ofstream(path(), std::ios::trunc) << "mandapora-settings 1\nb good 1\n" << text;
        Settings s;
        const int before = logCount("damaged");
        s.load(path());
        EXPECT_FALSE(s.has("good"));
        EXPECT_EQ(logCount("damaged"), before + 1);
    }
}

// A huge store (damage, or a bug that wrote it) is not read whole: one line, a fresh store, and
// the next launch meets a good one. Under a memory limit below the file's size, as on a phone.
TEST_F(SettingsTest, AHugeStoreIsNotReadAndIsReplacedSoTheNextLaunchStartsToo) {
    struct Case {
        const char* what;
        off_t size;
        bool validStart;
    };
    const Case cases[] = {{"512 MB of one character", off_t(512) << 20, false},
                          {"a valid store of 1 GB", off_t(1) << 30, true},
                          {"just past a megabyte", (off_t(1) << 20) + 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::ofstream out(path(), std::ios::trunc);
            out << (c.validStart ? "mandapora-settings 1\nb isAdLoaded 1\n" : "x");
        }
        // Sparse: the file is as large as it says, and costs the disk nothing.
        std::filesystem::resize_file(path(), std::uintmax_t(c.size));
        const int before = logCount("damaged");
        {
            MemoryLimit little(size_t(128) << 20);
            for (int launch = 0; launch < 2; ++launch) {
                Settings s;
                s.load(path());
                s.setFloat("AdScaleRatio", 1.0f);
                EXPECT_TRUE(s.flush());
                EXPECT_FALSE(s.has("isAdLoaded"));
            }
        }
        EXPECT_EQ(logCount("damaged"), before + 1) << "the second launch finds a good store";
        EXPECT_LT(std::filesystem::file_size(path()), 1000u);
    }
}

// Whatever a crash or a stray tool left at the temporary's name is cleared, and the store is
// written; the log says what was in the way.
TEST_F(SettingsTest, ALeftoverTemporaryThatIsNotAFileIsClearedAndTheStoreWritten) {
    namespace fs = std::filesystem;
    const std::string tmp = path() + ".tmp";
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"an empty directory", [&] { fs::create_directory(tmp); }},
        {"a directory with files", [&] { fs::create_directories(tmp + "/a/b"); std::ofstream(tmp + "/a/f") << "x"; }},
        {"a link to /dev/full", [&] { fs::create_symlink("/dev/full", tmp); }},
        {"a link to a directory", [&] { fs::create_directory(tempDir + "elsewhere"); fs::create_directory_symlink(tempDir + "elsewhere", tmp); }},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(tmp.c_str(), 0644), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(tmp);
        c.make();
        Settings s;
        s.load(path());
        s.setFloat("AdScaleRatio", 0.75f);
        const int before = logCount(tmp);
        ASSERT_TRUE(s.flush());
        EXPECT_EQ(logCount(tmp), before + 1);
        EXPECT_FALSE(fs::exists(fs::symlink_status(tmp)));
        Settings t;
        t.load(path());
        EXPECT_EQ(t.getFloat("AdScaleRatio"), 0.75f);
        // What a link pointed at is not touched.
        if (fs::exists(tempDir + "elsewhere")) {
            EXPECT_TRUE(fs::is_directory(tempDir + "elsewhere"));
        }
    }
}

// The file the log blames is the one that failed: the temporary, or the store it replaces.
TEST_F(SettingsTest, AFailedWriteNamesTheFileThatFailed) {
    namespace fs = std::filesystem;
    Settings s;
    s.load(path());
    s.setBool("isAdLoaded", true);
    {
        // The temporary cannot take a byte.
        FullDevice full;
        EXPECT_FALSE(s.flush());
    }
    EXPECT_EQ(logCount("cannot write " + path() + ".tmp: File too large"), 1);
    EXPECT_FALSE(fs::exists(path() + ".tmp"));
    // A directory where the store goes: the rename is what fails.
    fs::create_directories(path() + "/blocked");
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(logCount("cannot write " + path() + ": Is a directory"), 1);
    EXPECT_FALSE(fs::exists(path() + ".tmp"));
    fs::remove_all(path());
    EXPECT_TRUE(s.flush());
}
