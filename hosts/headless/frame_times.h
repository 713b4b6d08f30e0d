#pragma once
// --frame-times FILE: the engine CPU of every frame the driver steps (this thread's CPU time, so
// a GL driver's own threads do not count), its wall time, the running scene and the texture
// memory the engine holds, and when the frame ended (wall clock, for start-up times), written as
// one line a frame when the script ends. While recording, frames are paced at 1/60 s of wall
// time, as a display would pace them. Before each frame the picture writer finishes what it was
// asked to save, so a script never races it.
#include <string>

namespace frametimes {

// Recording starts when a file is named; without one, step() only steps.
void start(const std::string& path);
bool active();
// One frame of dt seconds on the shared stage, timed when recording.
void step(float dt);
// Writes what was recorded; false (logged) when the file cannot be written.
bool finish();

}  // namespace frametimes
