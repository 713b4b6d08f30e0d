// A store write survives a power cut: the new file is synced before it is renamed over the old
// one, and the directory after, so the rename itself is on disk. The C library's fsync and rename
// are wrapped here (this program's definitions come first for the engine library) to see the
// order the calls reach the system in.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/settings.h"
#include "tests/support/engine_fixture.h"

namespace {
bool recording = false;
std::vector<std::string> calls;

std::string pathOf(int fd) {
    char buf[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : "?";
}
}  // namespace

extern "C" int fsync(int fd) {
    static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (recording) calls.push_back("fsync " + pathOf(fd));
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) {
    static auto real = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
    if (recording) calls.push_back(std::string("rename ") + from + " " + to);
    return real(from, to);
}

class DurableWrite : public EngineTest {};

TEST_F(DurableWrite, AStoreWriteSyncsTheFileRenamesItThenSyncsTheDirectory) {
    char real[PATH_MAX];
    ASSERT_TRUE(::realpath(tempDir.c_str(), real));
    const std::string dir = real, store = dir + "/settings.txt";
    eng::Settings s;
    s.load(store);
    s.setFloat("AdScaleRatio", 1.0f);
    calls.clear();
    recording = true;
    const bool written = s.flush();
    recording = false;
    ASSERT_TRUE(written);
    // The temporary is hidden and of a name of its own: ".settings.txt.mp-tmp-XXXXXX".
    ASSERT_EQ(calls.size(), 3u);
    const std::string prefix = "fsync " + dir + "/.settings.txt.mp-tmp-";
    ASSERT_EQ(calls[0].rfind(prefix, 0), 0u) << calls[0];
    const std::string tmp = calls[0].substr(6);
    EXPECT_EQ(tmp.size(), dir.size() + std::string("/.settings.txt.mp-tmp-XXXXXX").size());
    EXPECT_EQ(calls[1], "rename " + tmp + " " + store);
    EXPECT_EQ(calls[2], "fsync " + dir);
}

// The page's store writes or removes exactly the file the hook names, and only once it changed.
TEST_F(DurableWrite, TheChangeHookNamesEachFileWrittenOrRemovedAndNothingThatFailed) {
    std::vector<std::string> changed;
    eng::Files::setChangeHook([&](const std::string& path) { changed.push_back(path); });
    const std::string file = tempDir + "settings.txt", missing = tempDir + "no/such/dir/x.png";
    EXPECT_TRUE(eng::Files::writeFileAtomic(file, "a", 1));
    EXPECT_FALSE(eng::Files::writeFileAtomic(missing, "a", 1));
    EXPECT_TRUE(eng::Files::remove(file));
    EXPECT_FALSE(eng::Files::remove(file));
    eng::Files::setChangeHook({});
    EXPECT_EQ(changed, (std::vector<std::string>{file, file}));
}
