#pragma once
// The hair design's step tables: one row per step, one table per hairstyle. Kept as data so a
// style can be reworked without touching the scene.
#include <span>

#include "engine/base/geometry.h"

enum class HairStepKind { Guide, Jewel, Final };

struct HairStepRow {
    HairStepKind kind;
    // hairPicture's tag after the step, 0 when the hair picture does not change.
    int hairPicture;
    // The rest only for guide steps: index into strokeGuides and where it goes. A negative scale
    // mirrors that axis.
    int guide = -1;
    eng::Vec2 position{};
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
};

constexpr int kHairStyleCount = 5;

// The table of style 1..5; empty for any other number.
std::span<const HairStepRow> hairStepTable(int style);
