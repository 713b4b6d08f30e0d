#pragma once
// Desktop notifications for the pictures the game saves: "Photo saved" or "Picture ready to
// share", naming the file, with an action that opens its folder; "Photo not saved" with why, when
// the copy failed. Through libnotify, on a thread of its own whose GLib main loop hears the
// action; the game only hands the notice over and never waits. Each carries the desktop entry's
// name, so the desktop shows it as the game's. Once the game quits no one hears a button: finish()
// shows every notice still up again without its button. Without a session bus, or with no
// notification service on it, one log line says so and later pictures are only named in the log
// (it can never hang a run that has no desktop).
#include <chrono>

#include "engine/jni/desktop/desktop_activity.h"

namespace notifier {

void announce(const eng::jni::SavedPicture& picture);
// Until every notice handed over has been shown or refused (tests).
void waitIdle();
// At quit: shows what was handed over, then takes the buttons off every notice still up, waiting
// at most until `by`. False when it ran out of time.
bool finish(std::chrono::steady_clock::time_point by);

}  // namespace notifier
