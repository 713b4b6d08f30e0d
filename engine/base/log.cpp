#include "engine/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace eng {
namespace {
struct LogState {
    std::mutex mutex;
    std::vector<std::string> lines;
    bool echo = true;
};
LogState& state() {
    static LogState* s = new LogState;  // outlives static destructors that still log
    return *s;
}
}  // namespace

void log(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::string line;
    if (n >= int(sizeof buffer)) {
        line.resize(size_t(n) + 1);
        va_start(args, format);
        std::vsnprintf(line.data(), line.size(), format, args);
        va_end(args);
        line.resize(size_t(n));
    } else if (n > 0) {
        line.assign(buffer, size_t(n));
    }
    while (!line.empty() && line.back() == '\n') line.pop_back();
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.echo) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    s.lines.push_back(std::move(line));
}

const std::vector<std::string>& logHistory() { return state().lines; }

void clearLogHistory() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
}

void setLogEcho(bool echo) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

}  // namespace eng
