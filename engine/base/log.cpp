/*
 * Formats printf-style messages, prints them to stderr and stores them in a history. log and
 * logDetail both go through logLine, which differs between them only in whether a line needs the
 * verbose setting to be printed. The settings and the history share one LogState, whose mutex is
 * held while a line is printed and stored.
 */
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
    // The first vsnprintf uses up args, so a second pass over a long line needs its own copy.
    va_copy(again, args);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    std::string line;
    // n leaves out the terminator, so 1023 characters still fit. For 1024, the string grows to
    // 1025 for the second pass and is then cut back to 1024.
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
    // One lock covers printing and storing, so lines from different threads do not mix and both
    // places show the same order.
    std::lock_guard lock(s.mutex);
    if (s.echo && (!detail || s.verbose)) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
    s.lines.push_back(std::move(line));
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

const std::vector<std::string>& logHistory() { return state().lines; }

void clearLogHistory() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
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
