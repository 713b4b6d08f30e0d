#include "engine/base/log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>

namespace eng {
namespace {
struct LogState {
    std::mutex mutex;
    std::deque<std::string> lines;
    size_t dropped = 0;  // lines let go from the front, for the limit
    size_t limit = 0;
    bool echo = true;
    bool verbose = false;
};
LogState& state() {
    static LogState* s = new LogState;  // outlives static destructors that still log
    return *s;
}
}  // namespace

namespace {
void logLine(bool detail, const char* format, va_list args) {
    char buffer[1024];
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    std::string line;
    if (n >= int(sizeof buffer)) {
        line.resize(size_t(n) + 1);
        std::vsnprintf(line.data(), line.size(), format, again);
        line.resize(size_t(n));
    } else if (n > 0) {
        line.assign(buffer, size_t(n));
    }
    va_end(again);
    while (!line.empty() && line.back() == '\n') line.pop_back();
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.echo && (!detail || s.verbose)) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
    s.lines.push_back(std::move(line));
    while (s.limit > 0 && s.lines.size() > s.limit) {
        s.lines.pop_front();
        ++s.dropped;
    }
}
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logLine(false, format, args);
    va_end(args);
}

void logDetail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logLine(true, format, args);
    va_end(args);
}

std::vector<std::string> logHistory() { return logLinesSince(0); }

size_t logLineCount() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.dropped + s.lines.size();
}

std::vector<std::string> logLinesSince(size_t first) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    const size_t skip = first > s.dropped ? std::min(first - s.dropped, s.lines.size()) : 0;
    return std::vector<std::string>(s.lines.begin() + long(skip), s.lines.end());
}

void clearLogHistory() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
    s.dropped = 0;
}

void setLogHistoryLimit(size_t maxLines) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.limit = maxLines;
    while (s.limit > 0 && s.lines.size() > s.limit) {
        s.lines.pop_front();
        ++s.dropped;
    }
}

void setLogVerbose(bool verbose) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.verbose = verbose;
}

void setLogEcho(bool echo) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

}  // namespace eng
