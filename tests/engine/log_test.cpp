// The log's history: bounded where a host asks for it (the window host plays for hours, a line a
// touch), whole otherwise, and safe to read while other threads log.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/base/log.h"
#include "tests/support/engine_fixture.h"

using namespace eng;

class LogHistory : public EngineTest {
protected:
    void TearDown() override {
        setLogHistoryLimit(0);
        EngineTest::TearDown();
    }
};

TEST_F(LogHistory, ALimitKeepsTheLastLinesAndIndicesStayTrue) {
    setLogHistoryLimit(3);
    for (int i = 0; i < 5; ++i) log("line %d", i);
    EXPECT_EQ(logHistory(), (std::vector<std::string>{"line 2", "line 3", "line 4"}));
    EXPECT_EQ(logLineCount(), 5u);
    EXPECT_EQ(logLinesSince(4), (std::vector<std::string>{"line 4"}));
    EXPECT_EQ(logLinesSince(0).size(), 3u) << "what was let go is gone";
    EXPECT_TRUE(logLinesSince(5).empty());
    // Without a limit every line stays, as the driver's expect log needs.
    setLogHistoryLimit(0);
    for (int i = 5; i < 2005; ++i) log("line %d", i);
    EXPECT_EQ(logHistory().size(), 2003u);
    EXPECT_EQ(logLinesSince(5).front(), "line 5");
}

// A decoder or the picture writer logs while the engine thread reads the history.
TEST_F(LogHistory, ReadingItWhileAnotherThreadLogsIsSafe) {
    std::atomic<bool> reading{false}, done{false};
    std::thread writer([&] {
        // Only once the reader is at it, so the two really overlap.
        while (!reading) std::this_thread::yield();
        for (int i = 0; i < 20000; ++i) log("from the worker %d", i);
        done = true;
    });
    size_t torn = 0;
    do {
        for (const auto& line : logHistory())
            if (line.rfind("from the worker ", 0) != 0) ++torn;
        reading = true;
    } while (!done);
    writer.join();
    EXPECT_EQ(logHistory().size(), 20000u);
    EXPECT_EQ(torn, 0u) << "every line the reader saw was whole";
}
