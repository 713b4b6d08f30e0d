/*
 * Holds the stroke sequences of the five hairstyles as constant tables and hands one out by style
 * number. A table is walked from top to bottom: guide rows to trace, then one jewel row, then one
 * final row. Nonzero picture tags climb by one from 2 within a table, so inserting a row with a
 * new tag shifts the later tags. Lookup returns a view of the static data, which stays valid for
 * the whole run.
 */
#include "activities/grooming/hair_steps.h"

namespace {

using K = HairStepKind;

// A picture tag of 0 joins strokes into one change: the first two rows leave the hair as it is,
// and the third brings picture 2. The jewel and final rows take the defaults for the rest, guide
// -1 included, so the kind must be checked before indexing strokeGuides.
constexpr HairStepRow kStyle1[] = {
    {K::Guide, 0, 0, {320, 823}, 90, 1, 1},
    {K::Guide, 0, 0, {455, 832}, 90, 1, 1},
    {K::Guide, 2, 1, {346, 776}, 180, 1, 1},
    {K::Guide, 0, 1, {210, 569}, -180, -1, 1},
    {K::Guide, 0, 1, {336, 338}, 180, 1, 1},
    {K::Guide, 3, 1, {380, 765}, -180, -1, 1},
    {K::Guide, 0, 1, {563, 508}, 180, 1, 1},
    {K::Guide, 0, 1, {404, 308}, -180, -1, 1},
    {K::Guide, 4, 1, {495, 786}, 240, 1, 1},
    {K::Guide, 5, 1, {242, 752}, -240, -1, 1},
    {K::Jewel, 6},
    {K::Final, 7},
};

// Turn and mirror combine: -180 with scaleY -1 looks like no rotation with scaleX -1.
constexpr HairStepRow kStyle2[] = {
    {K::Guide, 0, 2, {256, 785}, -180, 1, 1},
    {K::Guide, 2, 1, {545, 873}, 200, 1, 1},
    {K::Guide, 3, 2, {271, 783}, -180, 1, 1},
    {K::Guide, 4, 0, {341, 870}, -135, 0.5f, 0.5f},
    {K::Guide, 0, 0, {422, 866}, -45, 0.5f, 0.5f},
    {K::Guide, 0, 0, {425, 771}, 45, 1, 1},
    {K::Guide, 0, 0, {346, 771}, 135, 1, 1},
    {K::Guide, 5, 2, {479, 790}, -180, -1, 1},
    {K::Guide, 0, 2, {265, 818}, 180, 1, 1},
    {K::Guide, 0, 2, {267, 845}, -180, 1, -1},
    {K::Guide, 0, 2, {262, 800}, 180, 1, 1},
    {K::Jewel, 6},
    {K::Final, 7},
};

// Mirroring both axes at rotation 0, as in the seventh row, equals a half turn.
constexpr HairStepRow kStyle3[] = {
    {K::Guide, 0, 2, {484, 845}, 0, 1, 1},
    {K::Guide, 2, 0, {321, 883}, -135, 0.5f, 0.5f},
    {K::Guide, 0, 0, {440, 862}, -45, 0.5f, 0.5f},
    {K::Guide, 0, 0, {457, 772}, 45, 1, 1},
    {K::Guide, 0, 0, {321, 774}, 135, 1, 1},
    {K::Guide, 3, 2, {507, 861}, 0, 1, 1},
    {K::Guide, 0, 2, {269, 764}, 0, -1, -1},
    {K::Guide, 0, 2, {259, 853}, 0, -1, 1},
    {K::Guide, 0, 2, {500, 779}, 0, 1, -1},
    {K::Jewel, 4},
    {K::Final, 5},
};

// Picture 9 is followed by one more stroke with tag 0 before the jewel brings 10.
constexpr HairStepRow kStyle4[] = {
    {K::Guide, 0, 2, {464, 769}, 40, 1, 1},
    {K::Guide, 2, 1, {365, 881}, -180, -1, 1},
    {K::Guide, 0, 1, {237, 676}, -180, -1, 1},
    {K::Guide, 3, 2, {509, 855}, 0, 1, 1},
    {K::Guide, 4, 0, {235, 817}, 135, 0.75f, 0.75f},
    {K::Guide, 5, 2, {211, 854}, 0, -1, 1},
    {K::Guide, 6, 0, {331, 679}, -40, 1, 1},
    {K::Guide, 7, 2, {268, 722}, -40, -1, 1},
    {K::Guide, 8, 0, {523, 713}, 120, 1, 1},
    {K::Guide, 0, 0, {578, 709}, 90, 1, 1},
    {K::Guide, 0, 0, {621, 736}, 70, 0.75f, 0.75f},
    {K::Guide, 9, 2, {568, 800}, 0, 1, 1},
    {K::Guide, 0, 2, {505, 659}, 0, 1, 1},
    {K::Jewel, 10},
    {K::Final, 11},
};

// The longest table, with 19 guide rows; take the length from the span, since it differs between
// styles.
constexpr HairStepRow kStyle5[] = {
    {K::Guide, 0, 0, {242, 829}, 100, 1, 1},
    {K::Guide, 0, 0, {530, 839}, 80, 1, 1},
    {K::Guide, 2, 1, {231, 823}, 0, 1, -1},
    {K::Guide, 0, 1, {539, 842}, 180, 1, 1},
    {K::Guide, 3, 0, {328, 630}, 120, 1, 1},
    {K::Guide, 0, 0, {421, 629}, 70, 1, 1},
    {K::Guide, 4, 1, {428, 615}, 180, 1, 1},
    {K::Guide, 0, 1, {427, 384}, 180, 1, 1},
    {K::Guide, 5, 2, {441, 658}, 70, 1, 1},
    {K::Guide, 6, 0, {536, 759}, 60, 1, 1},
    {K::Guide, 0, 0, {494, 678}, 60, 1, 1},
    {K::Guide, 0, 0, {417, 616}, 60, 1, 1},
    {K::Guide, 7, 2, {539, 783}, 0, 1, 1},
    {K::Guide, 0, 2, {473, 675}, 0, 1, 1},
    {K::Guide, 8, 0, {225, 742}, 110, 1, 1},
    {K::Guide, 0, 0, {281, 679}, 110, 1, 1},
    {K::Guide, 0, 0, {346, 624}, 110, 1, 1},
    {K::Guide, 9, 2, {221, 772}, 0, -1, 1},
    {K::Guide, 0, 2, {300, 694}, 0, -1, 1},
    {K::Jewel, 10},
    {K::Final, 11},
};

}  // namespace

std::span<const HairStepRow> hairStepTable(int style) {
    switch (style) {
        case 1: return kStyle1;
        case 2: return kStyle2;
        case 3: return kStyle3;
        case 4: return kStyle4;
        case 5: return kStyle5;
        // Style 0, the value chosenStyle starts with, lands here too, so test for an empty span
        // before reading a row.
        default: return {};
    }
}
