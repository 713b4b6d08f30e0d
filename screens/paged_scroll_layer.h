#pragma once
// A row of equally wide pages side by side; a swipe of more than a seventh of a page turns one
// page, and the layer snaps to a page's resting place when the finger lifts.
#include <vector>

#include "app/scene_class.h"
#include "engine/input/input.h"

class PagedScrollLayer : public eng::Layer {
public:
    static eng::Ref<PagedScrollLayer> create(const std::vector<eng::Ref<eng::Node>>& pages, int widthOffset);
    bool init(const std::vector<eng::Ref<eng::Node>>& pages, int widthOffset);
    std::string className() const override { return "PagedScrollLayer"; }

    // Pages count from 1; a page outside 1..pageCount is clamped.
    void moveToPage(int page);
    void moveToNextPage();
    void moveToPreviousPage();
    // The game shows no page indicator; this is where one would be refreshed.
    void changePageIndicator();
    void setBounceEnable(bool enabled);
    void setTouchEnabled(bool enabled);

    int currentPage = 1;
    int pageWidth = 0;
    int pageHeight = 0;
    int pageCount = 0;
    int swipeStartX = 0;
    bool bounceEnabled = true;
    eng::Ref<eng::TouchListener> touchListener;

private:
    void slideTo(int page);
    float touchXInParent(const eng::Touch& touch) const;
};
