#pragma once
// The desktop window host: SDL2 window, GL renderer, mouse and keys, SDL2_mixer audio.
#include "hosts/host_common.h"

// Runs the game in a window until it ends; the process exit code.
int runDesktopHost(const HostOptions& options);
