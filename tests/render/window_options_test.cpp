// The command line: values after a space or an '=', the flags, and what is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/host_common.h"

namespace {

// Takes the arguments by value, so the program name can go in front, where argv[0] belongs,
// without changing the caller's row.
bool parse(std::vector<std::string> args, HostOptions& o, std::string& error) {
    args.insert(args.begin(), "mandapora");
    // These pointers lead into the strings of args, so they are gathered only after the insert,
    // which may move them.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return parseHostOptions(int(argv.size()), argv.data(), o, error);
}

TEST(HostCommandLine, ValuesAndFlags) {
    // Rows without a size expect 768 x 1024 and sizeGiven false. Only the first '=' splits an
    // option: "--data-dir=/tmp/a=b" gives "/tmp/a=b". With --version, --headless passes without
    // the script it otherwise needs.
    struct Case {
        std::vector<std::string> args;
        int w, h;
        bool sizeGiven, fullscreen, verbose, version;
        std::string dataDir;
    } cases[] = {
        {{}, 768, 1024, false, false, false, false, ""},
        {{"--size", "600x500"}, 600, 500, true, false, false, false, ""},
        {{"--size=600x500", "--data-dir=/tmp/a=b"}, 600, 500, true, false, false, false, "/tmp/a=b"},
        {{"--fullscreen", "--verbose"}, 768, 1024, false, true, true, false, ""},
        {{"--version"}, 768, 1024, false, false, false, true, ""},
        {{"--headless", "--version"}, 768, 1024, false, false, false, true, ""},
    };
    for (const Case& c : cases) {
        std::string line;
        for (auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        // Fresh for each row, so no flag carries over from the one before.
        HostOptions o;
        std::string error;
        ASSERT_TRUE(parse(c.args, o, error)) << error;
        EXPECT_EQ(o.width, c.w);
        EXPECT_EQ(o.height, c.h);
        EXPECT_EQ(o.sizeGiven, c.sizeGiven);
        EXPECT_EQ(o.fullscreen, c.fullscreen);
        EXPECT_EQ(o.verbose, c.verbose);
        EXPECT_EQ(o.version, c.version);
        EXPECT_EQ(o.dataDir, c.dataDir);
    }
}

TEST(HostCommandLine, RefusedWithAReason) {
    // "--size=" has an empty value: it is refused as malformed and does not take the next argument
    // as its size.
    struct Case {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--size=", "--headless"}, "--size wants WxH"},
        {{"--size"}, "--size needs a value"},
        {{"--fullscreen=1"}, "--fullscreen takes no value"},
        {{"--landscape"}, "unknown option --landscape"},
        {{"--headless"}, "--headless needs --script FILE"},
    };
    for (const Case& c : cases) {
        // Reads the first argument, so no row here may be empty.
        SCOPED_TRACE(c.args[0]);
        HostOptions o;
        std::string error;
        EXPECT_FALSE(parse(c.args, o, error));
        // The expected text may stand anywhere in the message.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
