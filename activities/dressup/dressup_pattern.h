#pragma once
// The dress-up pattern, written once: category buttons, one item counter shared by all
// categories, a picture swap on the figure, a particle trail per category and the completion
// step. The bride, the groom and the cake plug in their categories and their few differences.
#include <vector>

#include "activities/frame/activity_frame.h"

struct DressUpCategory {
    const char* button;             // the category button's picture
    eng::Vec2 buttonPosition;
    std::vector<const char*> items; // one picture name (with %d) per item sprite
    int storeIndex;                 // where the picture number goes in the scene's array
    std::vector<eng::Vec2> trail;   // control points of the particle trail
};

struct DressUpValues {
    enum class Completion {
        Tags,   // each category's item sprite tagged 10 during this visit (bride)
        Marker, // stored numbers 1..4 all changed and the marker still 1, across visits
    };
    static constexpr int kMarkerIndex = 5;  // in the store: 1 not yet celebrated, 2 celebrated
    int* store;                   // DressUpItem, boydressUpItem or cakeItem
    int lastPicture;              // the counter wraps after this number
    int zeroWrapCategory = 0;     // this category wraps the counter to 0 instead of 1
    int lateStoreCategory = 0;    // this category stores its number after the completion test
    Completion completion = Completion::Tags;
    float pressSeconds = 0.2f;    // each half of a category button's press
    float holdAfterTap = 0;       // touches off after a category tap (0: none)
};

class DressUpScene : public ActivityFrame {
public:
    DressUpScene(ActivityFrame::Values frame, DressUpValues values, std::vector<DressUpCategory> categories);

    // Next picture for currentTool, stored; then the completion check.
    void setClothes();
    // Sparkle sound and the category's particle trail.
    void playParticl();
    // Completion: celebration and the next button, at most once.
    void DoneLevel();

    // Category buttons, indexed from 1 as the categories are numbered ([0] unused).
    std::vector<eng::Ref<eng::Sprite>> toolSprites;
    int currentTool = 0;
    int itemCounter = 0;

    static constexpr int kChanged = 10;  // item sprite changed during this visit
    static constexpr int kCounted = 11;  // already counted for completion

protected:
    // The scene tells which sprites show category c (numbered from 1), in the order of its
    // picture names.
    void setItemSprites(int category, std::vector<eng::Ref<eng::Sprite>> sprites);
    // Builds the category buttons on the scene layer at z-order 0, named toolSprites[i].
    void buildToolButtons();
    // Buttons tested in order; the first hit that is not busy takes the tap. True when one did.
    bool tapCategory(eng::Vec2 point);
    void onTouchBegan(eng::Vec2 point) override;

    int categoryCount() const { return static_cast<int>(categories_.size()); }
    const DressUpCategory& category(int c) const { return categories_[c - 1]; }

public:
    void onEnter() override;

private:
    bool readyToComplete() const;
    // The pictures the next tap on any category would show, decoded in the background now.
    void wantNextPictures() const;
    DressUpValues values_;
    std::vector<DressUpCategory> categories_;
    std::vector<std::vector<eng::Ref<eng::Sprite>>> itemSprites_;
};
