/*
 * Lays pages out in a row and moves the whole layer so that one of them fills the view. A drag
 * sets the position directly from currentPage and the finger's travel; lifting the finger picks a
 * page, and slideTo animates to its resting place at -(page - 1) * pageWidth.
 */
#include "screens/paged_scroll_layer.h"

#include <algorithm>
#include <cmath>

#include "engine/action/action.h"
#include "engine/scene/stage.h"

eng::Ref<PagedScrollLayer> PagedScrollLayer::create(const std::vector<eng::Ref<eng::Node>>& pages,
                                                    int widthOffset) {
    auto layer = std::make_shared<PagedScrollLayer>();
    if (!layer->init(pages, widthOffset)) return nullptr;
    return layer;
}

bool PagedScrollLayer::init(const std::vector<eng::Ref<eng::Node>>& pages, int widthOffset) {
    currentPage = 1;
    bounceEnabled = true;
    auto win = eng::Stage::shared().winSize();
    // The fraction is dropped, and every position is a multiple of this whole number.
    pageWidth = static_cast<int>(win.width - float(widthOffset));
    pageHeight = static_cast<int>(win.height);

    for (size_t i = 0; i < pages.size(); ++i) {
        const auto& page = pages[i];
        page->setAnchor({0, 0});
        page->setPosition(float(int(i) * pageWidth), 0);
        addChild(page, 0);
    }
    pageCount = static_cast<int>(pages.size());

    touchListener = eng::TouchListener::create();
    touchListener->onBegan = [this](const eng::Touch& touch) {
        // Measured in the parent's space, because this layer moves under the finger.
        swipeStartX = static_cast<int>(touchXInParent(touch));
        return true;
    };
    touchListener->onMoved = [this](const eng::Touch& touch) {
        // Resting place plus travel: on page 2 with width 768, a drag from 500 to 400 gives -768 -
        // 100 = -868.
        float x = float((1 - currentPage) * pageWidth) + (touchXInParent(touch) - float(swipeStartX));
        if (!bounceEnabled) {
            float last = -(contentSize().width * float(pageCount - 1));
            x = std::min(x, 0.0f);
            x = std::max(x, last);
        }
        setPosition(x, 0);
    };
    auto ended = [this](const eng::Touch& touch) {
        int d = static_cast<int>(touchXInParent(touch) - float(swipeStartX));
        // Whole-number division: for 768 it is 109, so 109 units snap back and 110 turn the page.
        int threshold = pageWidth / 7;
        if (d < -threshold && currentPage + 1 <= pageCount)
            moveToNextPage();
        else if (d > threshold && currentPage - 1 >= 1)
            moveToPreviousPage();
        else
            moveToPage(currentPage);
    };
    touchListener->onEnded = ended;
    touchListener->onCancelled = ended;
    addTouchListener(touchListener);
    return true;
}

float PagedScrollLayer::touchXInParent(const eng::Touch& touch) const {
    if (!parent()) return touch.location.x;
    return parent()->convertToNodeSpace(touch.location).x;
}

void PagedScrollLayer::slideTo(int page) {
    // Moves add up, so a slide still running would carry the layer past the new resting place.
    stopAllActions();
    // The bounce comes at the start of the slide.
    runAction(eng::easeBounceIn(eng::moveTo(0.3f, {float(-(page - 1) * pageWidth), 0})));
}

void PagedScrollLayer::moveToPage(int page) {
    // The inner max keeps the bounds in order when there are no pages, which std::clamp requires.
    page = std::clamp(page, 1, std::max(pageCount, 1));
    slideTo(page);
    currentPage = page;
    changePageIndicator();
}

// Does not check the range; the caller must, as the touch handler does.
void PagedScrollLayer::moveToNextPage() {
    slideTo(currentPage + 1);
    currentPage = currentPage + 1;
    changePageIndicator();
}

void PagedScrollLayer::moveToPreviousPage() {
    slideTo(currentPage - 1);
    currentPage = currentPage - 1;
    changePageIndicator();
}

void PagedScrollLayer::changePageIndicator() {}

void PagedScrollLayer::setBounceEnable(bool enabled) { bounceEnabled = enabled; }

void PagedScrollLayer::setTouchEnabled(bool enabled) {
    if (touchListener) touchListener->setEnabled(enabled);
}
