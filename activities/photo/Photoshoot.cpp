#include "activities/photo/Photoshoot.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "activities/photo/photo_common.h"
#include "app/bridge.h"
#include "app/game_state.h"
#include "app/helpers.h"
#include "app/parent_gate.h"
#include "app/picture_sent.h"
#include "app/touch_target.h"
#include "engine/action/action.h"
#include "engine/audio/audio.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/registry.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/stage.h"

namespace {

// The two values look alike on screen, but 254 fails the tests for exactly 255. A fade back to 255
// therefore serves as a timed unlock.
constexpr int kGateOpen = 255;
constexpr int kGateBusy = 254;
// The camera parts lie above the couple at 0, the home and back buttons above those, and the
// dimming layer and photo on top of all.
constexpr int kCameraViewZ = 5;
constexpr int kPhotoZ = 250;
constexpr int kToolbarZ = 200;
constexpr int kExitsPerAdvert = 5;

// A saved or shared photo's sign shows under the button pressed, clear of the photo's frame edge.
eng::Vec2 signBelow(eng::Vec2 button) { return button + eng::Vec2{0, -115}; }

// The focus mark's wander: one pass is 16 s and ends where it began.
struct Wander {
    eng::Vec2 by;
    float seconds;
};
// Each group of three moves adds up to zero, such as -20 + 40 - 20. A new group must do the same,
// or the endless repeat would carry the mark away.
constexpr Wander kWander[] = {
    {{-20, 0}, 1}, {{40, 0}, 2},   {{-20, 0}, 1},  {{0, 20}, 1},   {{0, -40}, 2},  {{0, 20}, 1},
    {{20, 20}, 1}, {{-40, -40}, 2}, {{20, 20}, 1}, {{-20, 20}, 1}, {{40, -40}, 2}, {{-20, 20}, 1},
};

// Ends at an absolute scale of 1.0 after 0.4 s, so it suits only sprites that rest at that scale.
eng::ActionRef pulse() { return eng::sequence({eng::scaleTo(0.2f, 0.9f), eng::scaleTo(0.2f, 1.0f)}); }

// Grows from nothing while turning a full circle, either way with even chance.
eng::ActionRef spinIn(float toScale) {
    const float turn = eng::random32() % 2 == 0 ? 360.0f : -360.0f;
    return eng::spawn({eng::scaleTo(1.0f, toScale), eng::rotateBy(1.0f, turn)});
}

bool hits(const eng::Sprite* s, eng::Vec2 p) { return hitsTarget(*s, p); }

std::vector<std::string> cameraPictures() {
    return {"PSV_Focus.png", "PSV_BlackPart.png", "PSV_CameraWithStand.png", "PSV_Camera_button.png",
            "PSV_Zoom_scrolling_01.png", "PSV_Zoom_scrolling_02.png", "PSV_Zoom_scrolling_03.png",
            "PSV_whiteMaskPart.png", "PV_bg_1.png", "PSV_Frame.png", "setting_Close.png", "setting_Share.png",
            "setting_Save.png", "setting_Menu.png", "setting_Back.png", photo::backdropPicture(BackgroundCount),
            pictureSentPicture(PictureSent::Saved), pictureSentPicture(PictureSent::Shared)};
}

// No level of its own (the stage's); no toolbar: its buttons lead back to the stage and the map.
const ActivityFrame::Values kValues{
    .level = 0, .nextScene = "PhotoShoot1", .toolbar = false, .listenerDelay = 1.0f, .pictures = cameraPictures};

}  // namespace

ENG_REGISTER_SCENE(Photoshoot, ActivityFrame::facts(kValues));

Photoshoot::Photoshoot() : ActivityFrame(kValues) {}

bool Photoshoot::setUpScene() {
    const float w = designWidth(), h = designHeight(), cx = w / 2;
    const eng::Vec2 centre = screenCenter();

    // The backdrop chosen in the photo-shoot dressing, so the photo shows what the player picked.
    background = createSprite(this, photo::backdropPicture(BackgroundCount), centre, 0, 1, 1);
    background->setName("background");
    background->setTag(1);
    CreateCharacter();

    auto made = [this](eng::Ref<eng::Sprite>& field, const char* name, const char* picture, eng::Vec2 at, int z,
                       int opacity) {
        field = createSprite(this, picture, at, z, 1, 1);
        field->setName(name);
        field->setOpacity(opacity);
    };
    made(focusMark, "focusMark", "PSV_Focus.png", {cx, 550}, kCameraViewZ, 0);
    std::vector<eng::ActionRef> wander;
    for (const Wander& step : kWander) wander.push_back(eng::moveBy(step.seconds, step.by));
    focusMark->runAction(eng::repeatForever(eng::sequence(std::move(wander))));
    made(blackPartSprite, "blackPartSprite", "PSV_BlackPart.png", centre, kCameraViewZ, 0);
    made(cameraStand, "cameraStand", "PSV_CameraWithStand.png", {cx, -130}, kCameraViewZ, 0);
    cameraStand->setAnchor({0.5f, 0});
    made(shutterButton, "shutterButton", "PSV_Camera_button.png", {260, 300}, kCameraViewZ, 0);
    made(zoomWheel, "zoomWheel", "PSV_Zoom_scrolling_01.png", {484, 186}, kCameraViewZ, 0);
    zoomWheel->setTag(1);
    made(dimOverlay, "dimOverlay", "PV_bg_1.png", centre, kPhotoZ, 0);
    dimOverlay->setColor({0, 0, 0});
    made(photoFrame, "photoFrame", "PSV_Frame.png", centre, kPhotoZ, 0);
    made(closeButton, "closeButton", "setting_Close.png", {683, 916}, kPhotoZ, 0);
    made(shareButton, "shareButton", "setting_Share.png", {85, 916}, kPhotoZ, 0);
    made(saveButton, "saveButton", "setting_Save.png", {185, 916}, kPhotoZ, 0);
    made(homeButton, "homeButton", "setting_Menu.png", {55, h - 55 + topShift}, kToolbarZ, kGateOpen);
    made(backButton, "backButton", "setting_Back.png", {w - 55, h - 55 + topShift}, kToolbarZ, kGateOpen);
    backButton->setFlipX(true);
    displayMask_ = eng::Sprite::create("PSV_whiteMaskPart.png");
    displayMask_->setBlendFunc(eng::BlendFunc::erase());
    scheduleUpdate();

    opencameraView();
    return true;
}

// Zooming moves and scales this layer, not the couple sprite inside it. Position (0, 0) at scale 1
// is its rest state.
void Photoshoot::CreateCharacter() {
    characterLayer = eng::Layer::create();
    characterLayer->setName("characterLayer");
    addChild(characterLayer, 0);
    // Written by the photo-shoot dressing just before; read from the file, never from the cache.
    auto couple = eng::Sprite::createFromFile(eng::Files::writableFile(photo::kPictureFile));
    couple->setName("coupleSprite");
    couple->setPosition(screenCenter());
    characterLayer->addChild(couple, 0);
}

// Lets loops treat the camera parts as a list. The index is not checked and must be 0 to 4.
eng::Sprite* Photoshoot::cameraView(int i) const {
    eng::Sprite* const view[] = {focusMark.get(), blackPartSprite.get(), cameraStand.get(), shutterButton.get(),
                                 zoomWheel.get()};
    return view[i];
}

void Photoshoot::opencameraView() {
    // The next build of this scene must read the couple picture from its file again.
    eng::TextureCache::shared().clear();
    eng::TextureCache::shared().releaseUnused();
    takeCameraViewPart();
    // Also makes the shutter and the zoom wheel answer touches again.
    for (int i = 0; i < 5; ++i) cameraView(i)->setOpacity(255);
    // This zero is what onTouchBegan reads as no photo on show.
    photoFrame->setOpacity(0);
}

// Hides by visibility rather than opacity, so the gate and the tap tests keep their values. The
// caller must hold the returned canvas for as long as it needs the picture.
eng::Ref<eng::Canvas> Photoshoot::captureView(std::initializer_list<eng::Sprite*> hidden) {
    auto canvas = photo::designCanvas();
    for (eng::Sprite* s : hidden) s->setVisible(false);
    {
        photo::UnitScale unsqueezed(this);
        canvas->drawNode(this);
    }
    // Turns each sprite visible without recalling its earlier state, so pass only sprites that are
    // normally visible.
    for (eng::Sprite* s : hidden) s->setVisible(true);
    return canvas;
}

void Photoshoot::takeCameraViewPart() {
    drawPreview();
    if (!childByTag(kPreviewTag)) {
        auto preview = eng::Sprite::createWithTexture(previewCanvas_->texture());
        preview->setName("cameraPreview");
        preview->setPosition(338, 191);
        addChild(preview, kCameraViewZ, kPreviewTag);
    }
}

void Photoshoot::drawPreview() {
    previewStale_ = false;
    ++previewDraws_;
    const eng::Size maskSize = displayMask_->contentSize();
    const eng::Size previewSize{float(int(maskSize.width)), float(int(maskSize.height))};
    if (!previewCanvas_ || previewCanvas_->contentSize() != previewSize) {
        previewCanvas_ = eng::Canvas::create(int(maskSize.width), int(maskSize.height));
        // The display's shape inside out, made once: erasing with it keeps the miniature only
        // where the display shows, by as much as the shape's alpha.
        outsideDisplay_ = eng::Canvas::create(int(maskSize.width), int(maskSize.height));
        outsideDisplay_->clear({1, 1, 1, 1});
        displayMask_->setPosition(maskSize.width / 2, maskSize.height / 2);
        outsideDisplay_->drawNode(displayMask_.get());
        outsideDisplay_->setPosition(maskSize.width / 2, maskSize.height / 2);
        outsideDisplay_->setBlendFunc(eng::BlendFunc::erase());
        // A display showing the old canvas shows the new one.
        if (auto* sprite = dynamic_cast<eng::Sprite*>(childByTag(kPreviewTag)))
            sprite->setTexture(previewCanvas_->texture());
    }
    const std::initializer_list<eng::Sprite*> hidden = {homeButton.get(),      backButton.get(),   focusMark.get(),
                                                        blackPartSprite.get(), cameraStand.get(), shutterButton.get(),
                                                        zoomWheel.get()};
    for (eng::Sprite* s : hidden) s->setVisible(false);
    // The display itself must not show in its own picture.
    eng::Node* shown = childByTag(kPreviewTag);
    const bool shownVisible = shown && shown->isVisible();
    if (shown) shown->setVisible(false);
    // The backdrop and the couple at the current zoom, drawn once, straight at the display's size:
    // the design area scaled to the display's width, its centre 30 points above the display's.
    const eng::Size design = eng::Stage::shared().winSize();
    const float k = maskSize.width / designWidth();
    const eng::Affine miniature = eng::Affine::translation(maskSize.width / 2, maskSize.height / 2 + 30) *
                                  eng::Affine::scaling(k, k) *
                                  eng::Affine::translation(-design.width / 2, -design.height / 2);
    previewCanvas_->clear({0, 0, 0, 0});
    previewCanvas_->begin();
    {
        photo::UnitScale unsqueezed(this);
        previewCanvas_->visitNode(this, miniature);
    }
    if (shown) shown->setVisible(shownVisible);
    for (eng::Sprite* s : hidden) s->setVisible(true);
    previewCanvas_->visitNode(outsideDisplay_.get());
    previewCanvas_->end();
}

void Photoshoot::update(float dt) {
    ActivityFrame::update(dt);
    // However many zoom steps came in this frame, the display is drawn once, before the frame.
    if (previewStale_ && childByTag(kPreviewTag)) drawPreview();
}

// Removes the preview as well as clearing the camera parts, so neither gets into the photo taken
// next.
void Photoshoot::closecameraView() {
    for (int i = 0; i < 5; ++i) cameraView(i)->setOpacity(0);
    if (eng::Node* preview = childByTag(kPreviewTag)) preview->removeFromParent();
}

void Photoshoot::cameraClick() {
    closecameraView();
    // Taken before the overlay darkens the scene, and with the current zoom still applied.
    photoCanvas_ = captureView({homeButton.get(), backButton.get()});
    dimOverlay->setOpacity(150);

    // Drops the photo of an earlier click, so the frame holds just one.
    photoFrame->removeAllChildren();
    auto photoSprite = eng::Sprite::createWithTexture(photoCanvas_->texture());
    photoSprite->setName("photoSprite");
    const eng::Size frame = photoFrame->contentSize();
    photoSprite->setPosition(frame.width / 2, frame.height / 2);
    // As a child of the frame, the photo grows, spins and folds along with it.
    photoFrame->addChild(photoSprite, -1);

    photoFrame->setScale(0);
    photoFrame->setOpacity(255);
    photoFrame->runAction(spinIn(0.8f));
    for (eng::Sprite* button : {closeButton.get(), shareButton.get(), saveButton.get()}) {
        button->setOpacity(255);
        button->setScale(0);
        // The buttons wait out the frame's one-second spin and reach full size two seconds after
        // the click.
        button->runAction(eng::sequence({eng::delayTime(1.0f), spinIn(1.0f)}));
    }

    // The zoom is reset only now that the photo is captured; done earlier, the photo would lose
    // it.
    characterLayer->setPosition(0, 0);
    characterLayer->setScale(1.0f);
    background->setScale(1.0f);
}

void Photoshoot::onTouchBegan(eng::Vec2 p) {
    // The frame calls this only while the gate (homeButton at 255) is open.
    const bool photoShown = photoFrame->opacity() != 0;
    // One touch starts at most one action, and where boxes overlap the earlier test wins. Home and
    // back are barred while a photo shows, though they stay opaque beneath it.
    if (hits(homeButton.get(), p) && homeButton->isVisible() && !photoShown) tapHome();
    else if (hits(backButton.get(), p) && backButton->isVisible() && !photoShown) tapBack();
    // The shutter's fade back to 255 outlives the camera view; it must not photograph the photo.
    else if (hits(shutterButton.get(), p) && shutterButton->opacity() == 255 && !photoShown) tapShutter();
    else if (hits(zoomWheel.get(), p) && zoomWheel->opacity() == 255) zoomDragPoint = p;
    else if (hits(closeButton.get(), p) && closeButton->opacity() == 255) tapClose();
    else if (hits(shareButton.get(), p) && shareButton->opacity() == 255) tapShare();
    else if (hits(saveButton.get(), p) && saveButton->opacity() == 255) tapSave();
}

void Photoshoot::onTouchMoved(eng::Vec2 point, eng::Vec2) {
    // Zooming goes on only while the finger is over the wheel. zoomStep reads touchPoint, not this
    // argument, so touchPoint must be current by now.
    if (hits(zoomWheel.get(), point) && zoomWheel->opacity() == 255) zoomStep();
}

// Counts as an exit just like tapBack, but switches at once, without the pulse.
void Photoshoot::leaveByBackKey() {
    countExit();
    photo::replaceWith("PhotoShoot1");
}

// The backdrop is worked out from the couple's scale, not stepped on its own: stepped, it drifted
// from the couple and, on the way back from the cap, shrank below 1.0 and left black margins
// round the view and the photo.
float Photoshoot::backdropScaleFor(float coupleScale) {
    // A quarter of the couple's zoom: 1.0 gives 1.0, 1.4 gives 1.1 and 2.0 gives 1.25, the same
    // value zoomStep sets at the cap.
    return std::max(1.0f, 1.0f + 0.25f * (coupleScale - 1.0f));
}

void Photoshoot::zoomStep() {
    // A click at most every 0.2 s, timed by a wait on the backdrop.
    if (background->numberOfRunningActions() == 0) {
        background->runAction(eng::delayTime(0.2f));
        playSound("plucker hair pick.mp3");
    }
    const bool up = touchPoint.y > zoomDragPoint.y;
    int frame = zoomWheel->tag() + (up ? 1 : -1);
    if (frame < 1) frame = 3;
    if (frame > 3) frame = 1;
    zoomWheel->setTag(frame);
    zoomWheel->setPicture("PSV_Zoom_scrolling_0" + std::to_string(frame) + ".png");

    float c = characterLayer->scaleX();
    eng::Vec2 at = characterLayer->position();
    c += up ? 0.01f : -0.01f;
    at.y += up ? -3.5f : 3.5f;
    if (c < 1) {
        characterLayer->setScale(1.0f);
        characterLayer->setPosition(0, 0);
        background->setScale(1.0f);
    } else if (c > 2) {
        background->setScale(1.25f);
        characterLayer->setScale(2.0f);
        characterLayer->setPosition(0, -350);
    } else {
        background->setScale(backdropScaleFor(c));
        characterLayer->setScale(c);
        characterLayer->setPosition(at);
    }
    zoomDragPoint = touchPoint;
    // The camera's display follows the zoom, drawn before the frame.
    previewStale_ = true;
}

// AdCTR goes 1 to 5 without an advert; the sixth exit makes it 6, resets it to 0 and shows one.
void Photoshoot::countExit() {
    ++AdCTR;
    if (AdCTR > kExitsPerAdvert) {
        AdCTR = 0;
        BridgeClass::ShowFullScreenAd();
    }
}

void Photoshoot::tapHome() {
    TapButton();
    // Going home shows an advert each time and leaves the AdCTR count alone.
    BridgeClass::ShowFullScreenAd();
    homeButton->setOpacity(kGateBusy);
    homeButton->runAction(eng::sequence({pulse(), eng::callFunc([] { photo::replaceWith("LevelScreen"); })}));
}

void Photoshoot::tapBack() {
    TapButton();
    // The gate sits on homeButton even though backButton plays the animation. It is not reopened,
    // because the scene is replaced after the 0.4 s pulse.
    homeButton->setOpacity(kGateBusy);
    countExit();
    backButton->runAction(eng::sequence({pulse(), eng::callFunc([] { photo::replaceWith("PhotoShoot1"); })}));
}

void Photoshoot::tapShutter() {
    TapButton();
    playSound("camera.mp3");
    // Blocks a second shot before cameraClick hides the camera.
    shutterButton->setOpacity(kGateBusy);
    shutterButton->runAction(eng::fadeTo(1.0f, 255));
    cameraClick();
}

void Photoshoot::tapClose() {
    // The frame's folding takes 0.2 + 0.2 = 0.4 s, so the camera view returns just after the frame
    // has gone.
    scheduleOnce([this] { opencameraView(); }, 0.5f, "opencameraView");
    TapButton();
    closeButton->setOpacity(kGateBusy);
    closeButton->runAction(eng::spawn({eng::fadeTo(1.0f, 255), pulse()}));
    dimOverlay->runAction(eng::fadeTo(1.0f, 0));
    // Squeezes to a narrow upright strip, swaps it for a flat one, then shrinks that to nothing.
    // The opacity drops last, which marks the photo as closed.
    photoFrame->runAction(eng::sequence({eng::scaleTo(0.2f, 0.1f, 1.0f), eng::callFunc([this] {
                                             photoFrame->setScale(1.0f, 0.1f);
                                         }),
                                         eng::scaleTo(0.2f, 0.0f), eng::callFunc([this] { photoFrame->setOpacity(0); })}));
    // Same fold with the axes exchanged: flat first, then upright.
    for (eng::Sprite* button : {closeButton.get(), saveButton.get(), shareButton.get()}) {
        eng::Sprite* b = button;
        b->runAction(eng::sequence({eng::scaleTo(0.2f, 1.0f, 0.1f), eng::callFunc([b] { b->setScale(0.1f, 1.0f); }),
                                    eng::scaleTo(0.2f, 0.0f)}));
    }
}

void Photoshoot::tapShare() {
    TapButton();
    shareButton->runAction(pulse());
    // Sharing reaches out of the game: a grown-up's gate first.
    ParentGate::open(this, [this] { share(); });
}

void Photoshoot::share() {
    homeButton->setOpacity(kGateBusy);
    homeButton->runAction(eng::fadeTo(1.0f, 255));
    photo::UnitScale frameFull(photoFrame.get());
    photo::UnitScale unsqueezed(this);
    for (eng::Sprite* s : {closeButton.get(), shareButton.get(), saveButton.get()}) s->setVisible(false);
    BridgeClass::openShareDialog();
    unsqueezed.restore();
    frameFull.restore();
    for (eng::Sprite* s : {closeButton.get(), shareButton.get(), saveButton.get()}) s->setVisible(true);
    showPictureSent(this, signBelow(shareButton->position()), PictureSent::Shared);
}

void Photoshoot::tapSave() {
    TapButton();
    homeButton->setOpacity(kGateBusy);
    homeButton->runAction(eng::fadeTo(1.0f, 255));
    saveButton->runAction(pulse());
    eng::Ref<eng::Canvas> canvas;
    {
        photo::UnitScale frameFull(photoFrame.get());
        canvas = captureView({closeButton.get(), shareButton.get(), saveButton.get()});
    }
    const std::string path = eng::Files::writableFile(photo::kPictureFile);
    // The scene may be gone when the file is written: the sign goes only to a scene still there.
    std::weak_ptr<eng::Node> self = weak_from_this();
    const eng::Vec2 signAt = signBelow(saveButton->position());
    canvas->saveToFileLater(path, [path, self, signAt](bool written) {
        // Only a photo that was really written goes to the gallery, and says so.
        if (!written) {
            eng::log("Photoshoot: could not write %s; nothing saved to the gallery", path.c_str());
            return;
        }
        BridgeClass::saveToGallary(photo::kPictureFile);
        if (auto scene = self.lock()) showPictureSent(scene.get(), signAt, PictureSent::Saved);
    });
}
