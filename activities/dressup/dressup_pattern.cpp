/*
 * Runs the tap cycle shared by the dress-up scenes: a category button advances one counter, the
 * category's sprites take the picture with that number, the number goes into the scene's store and
 * completion is tested. A derived scene must call setItemSprites for each category and
 * buildToolButtons while it sets up, because the tap and completion code index those lists
 * unchecked. After a tap the next pictures are requested early and a sparkle runs along the
 * category's trail.
 */
#include "activities/dressup/dressup_pattern.h"

#include "app/helpers.h"
#include "engine/action/action.h"
#include "engine/particles/emitter.h"
#include "engine/render/texture_cache.h"

DressUpScene::DressUpScene(ActivityFrame::Values frame, DressUpValues values,
                           std::vector<DressUpCategory> categories)
    : ActivityFrame(frame), values_(values), categories_(std::move(categories)) {
    toolSprites.resize(categories_.size() + 1);
    itemSprites_.resize(categories_.size() + 1);
    // The counter is raised before use, so the first tap of a visit shows picture 2 whatever the
    // store holds.
    itemCounter = 1;
}

void DressUpScene::setItemSprites(int category, std::vector<eng::Ref<eng::Sprite>> sprites) {
    itemSprites_[category] = std::move(sprites);
}

void DressUpScene::buildToolButtons() {
    for (int c = 1; c <= categoryCount(); ++c) {
        toolSprites[c] = createSprite(this, category(c).button, category(c).buttonPosition, 0, 1, 1);
        toolSprites[c]->setName("toolSprites[" + std::to_string(c) + "]");
    }
}

void DressUpScene::onEnter() {
    ActivityFrame::onEnter();
    // After the stage has asked for what follows this scene, which replaces what was wanted.
    wantNextPictures();
}

void DressUpScene::wantNextPictures() const {
    std::vector<std::string> names;
    // The wrap has already been applied, so counter + 1 stays within 1..lastPicture: after a bride
    // tap showing 10, the counter is 1 and pictures numbered 2 are requested.
    for (const auto& cat : categories_)
        for (const char* item : cat.items) names.push_back(numbered(item, itemCounter + 1));
    eng::TextureCache::shared().want(names);
}

void DressUpScene::onTouchBegan(eng::Vec2 point) { tapCategory(point); }

bool DressUpScene::tapCategory(eng::Vec2 point) {
    for (int c = 1; c <= categoryCount(); ++c) {
        eng::Sprite* button = toolSprites[c].get();
        // A button still in its press animation lets the touch go by.
        if (!button->boundingBox().containsPoint(point) || button->numberOfRunningActions() != 0)
            continue;
        if (values_.holdAfterTap > 0) HoldTouchOFF(values_.holdAfterTap);
        TapItem();
        const float t = values_.pressSeconds;
        button->runAction(eng::sequence({eng::scaleTo(t, 0.9f), eng::scaleTo(t, 1.0f)}));
        currentTool = c;
        setClothes();
        playParticl();
        return true;
    }
    return false;
}

// The counter belongs to no single category: from 1, a hair tap shows hair 2, and a dress tap
// after it shows both dress pictures numbered 3.
void DressUpScene::setClothes() {
    ++itemCounter;
    const DressUpCategory& cat = category(currentTool);
    const auto& sprites = itemSprites_[currentTool];
    for (size_t i = 0; i < sprites.size(); ++i) {
        sprites[i]->setVisible(true);
        sprites[i]->setPicture(numbered(cat.items[i], itemCounter));
        if (values_.completion == DressUpValues::Completion::Tags) sprites[i]->setTag(kChanged);
    }
    // If this slot is the last one still at 1, the test sees that 1 and there is no celebration
    // yet; the new number is stored afterwards, and the next tap can complete the level.
    if (currentTool == values_.lateStoreCategory) {
        // This category's own tap is not yet counted by the test it triggers.
        DoneLevel();
        values_.store[cat.storeIndex] = itemCounter;
    } else {
        values_.store[cat.storeIndex] = itemCounter;
        DoneLevel();
    }
    if (itemCounter == values_.lastPicture) itemCounter = currentTool == values_.zeroWrapCategory ? 0 : 1;
    wantNextPictures();
}

void DressUpScene::playParticl() {
    const std::vector<eng::Vec2>& trail = category(currentTool).trail;
    playSound("Sparkle_5.mp3");
    auto emitter = createFlowerEmitter();
    emitter->setTexture("ToolCompletion.png");
    eng::ParticleSettings& s = emitter->settings();
    s.startColor = {1, 1, 1, 1};
    s.endColor = {1, 1, 1, 1};
    s.life = 0.3f;
    // Matches the 1 s ride along the trail below; change the two together, or the sparkle stops
    // short of the end or lingers there.
    s.duration = 1.0f;
    // One a tap: spent, it goes, so hours of taps leave no nodes behind to visit every frame.
    emitter->setRemoveWhenSpent(true);
    addChild(emitter, 0);
    // Start on the trail, not at the screen centre where a new emitter stands.
    emitter->setPosition(trail.front());
    emitter->runAction(eng::cardinalSplineTo(1.0f, trail, 0));
}

bool DressUpScene::readyToComplete() const {
    if (values_.completion == DressUpValues::Completion::Tags) {
        for (int c = 1; c <= categoryCount(); ++c)
            if (itemSprites_[c].front()->tag() != kChanged) return false;
    } else {
        for (int c = 1; c <= categoryCount(); ++c)
            if (values_.store[category(c).storeIndex] == 1) return false;
        if (values_.store[DressUpValues::kMarkerIndex] != 1) return false;
    }
    // A pulsing next button means completion has been reached. This keeps the Tags variant from
    // firing again once every category has been retapped and its tag has gone from 11 back to 10.
    // nextButton must exist, so the scene needs the toolbar and can't test completion during
    // setUpScene.
    return nextButton->numberOfRunningActions() == 0;
}

void DressUpScene::DoneLevel() {
    if (!readyToComplete()) return;
    if (values_.completion == DressUpValues::Completion::Tags) {
        for (int c = 1; c <= categoryCount(); ++c) itemSprites_[c].front()->setTag(kCounted);
    } else {
        values_.store[DressUpValues::kMarkerIndex] = 2;
    }
    setParticle(this, screenCenter(), true);
    showNextButton(0.2f);
}
