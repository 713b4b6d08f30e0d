#pragma once
// The debug log: one line per call on stdout, flushed at once. Lines are kept so the driver can
// check them.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace eng {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Every line logged since start (or since clearLogHistory).
const std::vector<std::string>& logHistory();
void clearLogHistory();
// Lines are also printed to stdout unless this is switched off (tests stay quiet).
void setLogEcho(bool echo);

}  // namespace eng
