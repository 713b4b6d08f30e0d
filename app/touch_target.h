#pragma once
// Hit tests the scenes share: whether a touch hits a target (a button, an item, a ring).
//
// A target's picture is hit as ever. Where it is smaller than a fingertip (48 CSS pixels on a
// 360-pixel-wide phone: 2/15 of the frame's width, 2/25 of its height) its touch area grows to
// that size around its centre, measured in design points so a layer's squeeze counts. The grown
// part never reaches another node beside it (a sibling under the same parent that is shown): on
// the axis where the two lie further apart it stops halfway between them, so two small
// neighbours never share a point and each keeps its own picture. Siblings that overlap the
// target's picture (a panel behind it, a figure it sits on) are left to the order in which the
// scene tries its targets, which this changes nothing of.
#include "engine/scene/node.h"

// The fraction of the design area's width and height a touch area is grown to at least.
constexpr float kFingertipWidth = 48.0f / 360, kFingertipHeight = 48.0f / 600;

// point is in the target's parent's coordinates, as its bounding box is.
bool hitsTarget(const eng::Node& target, eng::Vec2 point);
// The same with a given area instead of the bounding box (in the parent's coordinates).
bool hitsTarget(const eng::Node& target, const eng::Rect& area, eng::Vec2 point);
// The touch area itself, in world (design) points.
eng::Rect touchArea(const eng::Node& target, const eng::Rect& area);
