#pragma once
// The user's Pictures folder as the desktop defines it: XDG_PICTURES_DIR in user-dirs.dirs
// ($XDG_CONFIG_HOME, else ~/.config), read the way xdg-user-dir and GLib read it; $HOME/Pictures
// when the file sets none.
#include <string>

namespace eng::jni {

// home: $HOME; configHome: $XDG_CONFIG_HOME ("" for ~/.config). No trailing separator.
std::string picturesFolder(const std::string& home, const std::string& configHome);

}  // namespace eng::jni
