#pragma once
// The debug log: one line per call on stderr, flushed at once (stdout is left to what was asked
// for). Every line is kept so the driver can check them, details too.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace eng {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line of detail (a touch's end, an advert call, a start-up banner): kept like any other, but
// printed only when the log is verbose.
void logDetail(const char* format, ...) __attribute__((format(printf, 1, 2)));
void setLogVerbose(bool verbose);
// Every line logged since start (or since clearLogHistory).
const std::vector<std::string>& logHistory();
void clearLogHistory();
// Lines are also printed to stderr unless this is switched off (tests stay quiet).
void setLogEcho(bool echo);

}  // namespace eng
