#pragma once
// Quitting never loses what the player saved: a photo is written by the picture writer, and only
// the frame after that copies it into the gallery, so once the window's loop has ended nothing
// would run that copy. Here the host, before it lets go of anything, runs those steps itself until
// every save asked for is written and copied and its notice shown, within a bound, so a hung disk
// cannot keep a closed game alive.
#include <chrono>

namespace desktop {

constexpr std::chrono::seconds kFinishBound{5};

// On the engine thread, with the scenes and the activity still there. False (logged) when time ran
// out first.
bool finishPendingWork(std::chrono::steady_clock::time_point by);

}  // namespace desktop
