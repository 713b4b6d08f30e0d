#pragma once
// Desktop notifications for the pictures the game saves: "Photo saved" or "Picture ready to
// share", naming the file, with an action that opens its folder. Through libnotify, on a thread
// of its own whose GLib main loop hears the action; the game only hands the notice over and never
// waits. Without a session bus, or with no notification service on it, one log line says so and
// later pictures are only named in the log (it can never hang a run that has no desktop).
#include "engine/jni/desktop/desktop_activity.h"

namespace notifier {

void announce(const eng::jni::SavedPicture& picture);
// Until every notice handed over has been shown or refused (tests).
void waitIdle();

}  // namespace notifier
