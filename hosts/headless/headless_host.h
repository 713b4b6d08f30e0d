#pragma once
// The headless host: no window; runs a driver script against the game and exits with its result.
#include "hosts/host_common.h"

int runHeadlessHost(const HostOptions& options);
