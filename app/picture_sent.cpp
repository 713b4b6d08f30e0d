#include "app/picture_sent.h"

#include "app/helpers.h"
#include "engine/action/action.h"

namespace {
// Above every layer of the scenes that show it, the toolbar's too.
constexpr int kSignZ = 2000;
}  // namespace

const char* pictureSentPicture(PictureSent how) {
    return how == PictureSent::Saved ? "sign_saved.png" : "sign_shared.png";
}

eng::Ref<eng::Sprite> showPictureSent(eng::Node* parent, eng::Vec2 at, PictureSent how) {
    if (!parent) return nullptr;
    // Two saves in a row: one sign, the newer.
    while (eng::Node* old = parent->childByTag(kPictureSentTag)) old->removeFromParent();
    setParticle(parent, at, false);
    auto sign = createSprite(parent, pictureSentPicture(how), at, kSignZ, 0.1f, 0.1f);
    sign->setTag(kPictureSentTag);
    sign->setName("pictureSent");
    sign->runAction(eng::sequence({eng::scaleTo(0.15f, 1.15f), eng::scaleTo(0.1f, 1.0f), eng::delayTime(1.2f),
                                   eng::fadeOut(0.4f), eng::removeSelf()}));
    return sign;
}
