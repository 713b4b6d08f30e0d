#pragma once
// A picture saved or shared, told the child in the game's own way: a sparkle and, beside the
// button, a small medallion with a picture of where it went (a tray for a saved photo, an arrow
// out of a box for a shared one), no words to read. It pops up, stays a moment and fades, then
// leaves the scene. Where the browser put the file is the page's to tell the parent.
#include "engine/scene/node.h"

enum class PictureSent { Saved, Shared };

// The sign's node carries this tag while it shows.
constexpr int kPictureSentTag = 7301;

// The sign's picture for each way.
const char* pictureSentPicture(PictureSent how);

// Shows the sign on parent at design point at (the sparkle round it); a sign already showing
// there gives way to the new one. Returns the sign.
eng::Ref<eng::Sprite> showPictureSent(eng::Node* parent, eng::Vec2 at, PictureSent how);
