#pragma once
// Which pictures each scene shows when it is built, and which scenes may follow it, so that the
// pictures of what comes next are decoded off the engine thread while the player is still busy
// here. Both are read from what each scene states where it registers (SceneFacts); picture
// numbers come from the game state at the time of asking: the choices made so far.
#include <string>
#include <vector>

// The pictures a scene of this class loads while it is built and in its first seconds, sorted,
// each once; none for a class that is not registered or states none.
std::vector<std::string> scenePictures(const std::string& sceneClass);
// Its backdrop's band strips for the sides the window has bands on now (named after the
// backdrop, one of its pictures); none when the frame fills the window.
std::vector<std::string> bandStrips(const std::string& sceneClass);
// What to decode ahead for a scene of this class: its pictures, then its band strips, so its
// first frame decodes nothing.
std::vector<std::string> picturesAhead(const std::string& sceneClass);
// The scenes a player can reach from this one next: the one it leads on to, then where leaving it
// goes.
std::vector<std::string> scenesAfter(const std::string& sceneClass);
// Installs the stage hook: as each scene enters, what it and the scenes after it need ahead
// (picturesAhead) is wanted; a pack landing later adds what the scenes after it that it made
// ready need. Also packs pictures always shown together into shared pages.
void installPicturePrefetch();
