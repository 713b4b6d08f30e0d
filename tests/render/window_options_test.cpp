// The desktop window's options: --landscape picks the landscape window unless --size says
// otherwise, --fullscreen is kept, and a size given by hand is marked so the host keeps it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/host_common.h"

namespace {

HostOptions parse(std::vector<std::string> args) {
    args.insert(args.begin(), "mandapora");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    HostOptions o;
    std::string error;
    EXPECT_TRUE(parseHostOptions(int(argv.size()), argv.data(), o, error)) << error;
    return o;
}

TEST(WindowOptions, SizeOrientationAndFullscreen) {
    struct Case {
        std::vector<std::string> args;
        int w, h;
        bool sizeGiven, landscape, fullscreen;
    } cases[] = {
        {{}, 768, 1024, false, false, false},
        {{"--landscape"}, 1024, 768, false, true, false},
        {{"--size", "600x500", "--landscape"}, 600, 500, true, true, false},
        {{"--landscape", "--size", "600x500"}, 600, 500, true, true, false},
        {{"--fullscreen"}, 768, 1024, false, false, true},
    };
    for (const Case& c : cases) {
        std::string line;
        for (auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        HostOptions o = parse(c.args);
        EXPECT_EQ(o.width, c.w);
        EXPECT_EQ(o.height, c.h);
        EXPECT_EQ(o.sizeGiven, c.sizeGiven);
        EXPECT_EQ(o.landscape, c.landscape);
        EXPECT_EQ(o.fullscreen, c.fullscreen);
    }
}

}  // namespace
