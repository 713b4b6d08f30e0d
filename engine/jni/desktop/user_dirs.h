#pragma once
// The desktop's folders for this user, as GLib finds them (the library the desktop's own programs
// read them through): the home ($HOME, else the password database, never a folder other users
// share), the data folder ($XDG_DATA_HOME, else ~/.local/share) and the Pictures folder
// (XDG_PICTURES_DIR in user-dirs.dirs, else ~/Pictures; one set to the home itself means none, as
// xdg-user-dirs has it). GLib reads user-dirs.dirs whole and waits for it, so the file must first
// be a small plain text file: a pipe, a device, a huge file or one with a NUL in it is passed over
// with one log line. GLib keeps what it read for the life of the process. A page has none of
// these: there the home is "/" and the rest under it.
#include <string>

namespace eng::jni {

// No trailing separator on any of them.
std::string homeFolder();
std::string dataFolder();
std::string picturesFolder();

// Whether the user-dirs.dirs at path may be handed to GLib (a missing one may); why not in `why`.
bool userDirsUsable(const std::string& path, std::string& why);

}  // namespace eng::jni
