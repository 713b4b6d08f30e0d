/*
 * Builds backdrop file names, starts scene changes that log when refused, and supplies what a
 * capture needs: a canvas sized in whole design units and a guard that holds a node at scale 1.
 */
#include "activities/photo/photo_common.h"

#include <cstdio>

#include "app/pack_gate.h"
#include "engine/base/log.h"
#include "engine/base/registry.h"
#include "engine/scene/stage.h"

namespace photo {

std::string backdropPicture(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "PV_bg_%d.png", number);
    return name;
}

void replaceWith(const char* sceneClass) {
    if (!changeScene(sceneClass, 1.0f)) eng::log("photo: scene %s is not available", sceneClass);
}

eng::Ref<eng::Canvas> designCanvas() {
    const eng::Size size = eng::Stage::shared().winSize();
    return eng::Canvas::create(int(size.width), int(size.height));
}

UnitScale::UnitScale(eng::Node* node) : node_(node), sx_(node->scaleX()), sy_(node->scaleY()) {
    node_->setScale(1.0f);
}

// Only the first call writes the scale back, so the destructor changes nothing after an early
// restore.
void UnitScale::restore() {
    if (!node_) return;
    node_->setScale(sx_, sy_);
    node_ = nullptr;
}

}  // namespace photo
