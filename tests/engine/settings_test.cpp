#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/files.h"
#include "engine/base/settings.h"
#include "tests/support/engine_fixture.h"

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
