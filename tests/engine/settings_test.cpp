#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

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
    // The store's temporaries in the directory: ".settings.txt.mp-tmp-XXXXXX".
    std::vector<std::string> temporaries() const {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(tempDir)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(".settings.txt.mp-tmp-", 0) == 0) found.push_back(name);
        }
        return found;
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
    EXPECT_TRUE(temporaries().empty());
    // A crash mid-write leaves only a partial temporary file; the store is untouched.
    std::ofstream(tempDir + ".settings.txt.mp-tmp-Ab12Cd") << "mandapora-settings 1\nf AdScale";
    Settings t;
    t.load(path());
    EXPECT_EQ(t.getFloat("AdScaleRatio"), 1.0f);
    EXPECT_EQ(read(path()), before);
    t.setFloat("AdScaleRatio", 0.5f);
    ASSERT_TRUE(t.flush());
    EXPECT_EQ(temporaries(), std::vector<std::string>{".settings.txt.mp-tmp-Ab12Cd"}) << "no new one left";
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

// Whatever a crash, an older version or a stray tool left where temporaries go is never in the
// way of the store, never written through and never touched.
TEST_F(SettingsTest, WhatLiesWhereTemporariesGoIsNeverInTheWay) {
    namespace fs = std::filesystem;
    const std::string old = path() + ".tmp", hidden = tempDir + ".settings.txt.mp-tmp-XXXXXX";
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a directory with files", [&] { fs::create_directories(old + "/a/b"); std::ofstream(old + "/a/f") << "x"; }},
        {"a link to /dev/full", [&] { fs::create_symlink("/dev/full", old); fs::create_symlink("/dev/full", hidden); }},
        {"a link to a directory", [&] { fs::create_directory(tempDir + "elsewhere"); fs::create_directory_symlink(tempDir + "elsewhere", old); }},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(old.c_str(), 0644), 0); ASSERT_EQ(::mkfifo(hidden.c_str(), 0644), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(old);
        fs::remove_all(hidden);
        c.make();
        Settings s;
        s.load(path());
        s.setFloat("AdScaleRatio", 0.75f);
        ASSERT_TRUE(s.flush());
        Settings t;
        t.load(path());
        EXPECT_EQ(t.getFloat("AdScaleRatio"), 0.75f);
        EXPECT_TRUE(fs::exists(fs::symlink_status(old)));
        // What a link pointed at is not touched.
        if (fs::exists(tempDir + "elsewhere")) {
            EXPECT_TRUE(fs::is_empty(tempDir + "elsewhere"));
        }
    }
}

// Two copies of the game flushing one store at once: every flush succeeds and the store always
// reads whole, as one copy or the other wrote it.
TEST_F(SettingsTest, TwoCopiesFlushingAtOnceNeverFailNorDamageTheStore) {
    constexpr int kFlushes = 300;
    pid_t copies[2];
    for (int c = 0; c < 2; ++c) {
        copies[c] = ::fork();
        if (copies[c] == 0) {
            Settings s;
            s.load(path());
            int failed = 0;
            for (int i = 0; i < kFlushes; ++i) {
                s.setFloat("AdScaleRatio", float(c + 1));
                s.setFloat("flush", float(i));
                if (!s.flush()) ++failed;
                Settings r;
                r.load(path());
                if (!r.has("AdScaleRatio")) ++failed;
            }
            ::_exit(failed == 0 ? 0 : 1);
        }
    }
    for (pid_t pid : copies) {
        int status = -1;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a flush failed or the store read damaged";
    }
    Settings t;
    t.load(path());
    EXPECT_EQ(t.getFloat("flush"), float(kFlushes - 1));
    EXPECT_EQ(logCount("damaged"), 0);
    EXPECT_TRUE(temporaries().empty());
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
    EXPECT_EQ(logCount("cannot write " + tempDir + ".settings.txt.mp-tmp-"), 1);
    EXPECT_EQ(logCount(": File too large"), 1);
    EXPECT_TRUE(temporaries().empty());
    // A directory where the store goes: the rename is what fails.
    fs::create_directories(path() + "/blocked");
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(logCount("cannot write " + path() + ": Is a directory"), 1);
    EXPECT_TRUE(temporaries().empty());
    fs::remove_all(path());
    EXPECT_TRUE(s.flush());
}
