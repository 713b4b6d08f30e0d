/*
 * Shows the dressed couple with the cake in front of a changeable backdrop and hands both couple
 * and backdrop on to the camera scene. The backdrop travels as the global BackgroundCount, the
 * couple as a picture file written by saveCouplePicture. setUpScene builds the backdrop, the
 * figures and three buttons, and onTouchBegan sends a tap to the first button it hits. Leaving for
 * the map or the camera happens in a callback at the end of the button's animation.
 */
#include "activities/photo/PhotoShoot1.h"

#include "activities/dressup/figures.h"
#include "activities/photo/photo_common.h"
#include "app/game_state.h"
#include "app/helpers.h"
#include "app/touch_target.h"
#include "engine/action/action.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/registry.h"
#include "engine/render/canvas.h"
#include "engine/scene/stage.h"

namespace {

constexpr int kBackdropCount = 5;

// Grey for 0.3 s and back to white in 0.9 s: the change and camera buttons' feedback.
eng::ActionRef greyFlash() {
    return eng::sequence({eng::tintTo(0.3f, 150, 150, 150), eng::tintTo(0.9f, 255, 255, 255)});
}

// Reads BackgroundCount when it is called, so the list follows the backdrop chosen by then.
std::vector<std::string> stagePictures() {
    return joined({{"PV_tablae.png", "setting_CameraView.png", "setting_Menu.png", "setting_change.png",
                    photo::backdropPicture(BackgroundCount),
                    // The change button's next backdrop.
                    photo::backdropPicture(BackgroundCount % kBackdropCount + 1)},
                   figures::bridePictures(),
                   figures::groomPictures(),
                   figures::cakePictures()});
}

// No toolbar: its own buttons lead to the camera and back to the map.
const ActivityFrame::Values kValues{.level = 9,
                                    .nextScene = "Photoshoot",
                                    .toolbar = false,
                                    .touchLogOffset = {-300, -300},
                                    .pictures = stagePictures};

}  // namespace

ENG_REGISTER_SCENE(PhotoShoot1, ActivityFrame::facts(kValues));

PhotoShoot1::PhotoShoot1() : ActivityFrame(kValues) {}

bool PhotoShoot1::setUpScene() {
    const float w = designWidth(), h = designHeight();
    background = createSprite(this, photo::backdropPicture(BackgroundCount), screenCenter(), 0, 1, 1);
    background->setName("background");
    // The cycle starts at 1 on every visit, whatever backdrop is shown.
    background->setTag(1);

    CreatePlayArea();

    homeButton = createSprite(this, "setting_Menu.png", {60, h - 60 + topShift}, 0, 1, 1);
    homeButton->setName("homeButton");
    cameraViewButton = createSprite(this, "setting_CameraView.png", {w - 60, h - 60 + topShift}, 0, 1, 1);
    cameraViewButton->setName("cameraViewButton");
    changeButton = createSprite(this, "setting_change.png", {w - 60, h - 200 + topShift}, 0, 1, 1);
    changeButton->setName("changeButton");
    return true;
}

void PhotoShoot1::CreatePlayArea() {
    // Starts with no names and fills in only those of the layers kept in fields. The couple's two
    // layers must be kept, because saveCouplePicture draws them one by one.
    auto groomNames = figures::GroomNames::none();
    groomNames.figure = "groomLayer";
    groomNames.head = "groomHeadLayer";
    auto groom = figures::buildGroom(this, {{-128, -8}}, groomNames);
    groomLayer = groom.figure;
    groomHeadLayer = groom.head;

    auto brideNames = figures::BrideNames::none();
    brideNames.figure = "brideLayer";
    brideNames.head = "brideHeadLayer";
    auto bride = figures::buildBride(this, {{89, -30}}, brideNames);
    brideLayer = bride.figure;
    brideHeadLayer = bride.head;

    createSprite(this, "PV_tablae.png", {385, 139}, 0, 1, 1);
    auto cakeNames = figures::CakeNames::none();
    cakeNames.layer = "cakeLayer";
    cakeLayer = figures::buildCake(this, {{-10, -40}, 0.45f}, true, cakeNames).layer;
}

void PhotoShoot1::onTouchBegan(eng::Vec2 point) {
    // No gate here: every tap is taken, even during an earlier button's animation.
    if (hitsTarget(*homeButton, point)) tapHome();
    else if (hitsTarget(*changeButton, point)) tapChange();
    else if (hitsTarget(*cameraViewButton, point)) tapCamera();
}

void PhotoShoot1::tapHome() {
    TapButton();
    // The press animation works relative to the present scale and takes 0.55 s in all; only then
    // is the scene replaced.
    const float s = homeButton->scaleX();
    homeButton->runAction(eng::sequence({eng::scaleTo(0.2f, s - 0.1f), eng::scaleTo(0.15f, s),
                                         eng::scaleTo(0.1f, s - 0.05f), eng::scaleTo(0.1f, s),
                                         eng::callFunc([] { photo::replaceWith("LevelScreen"); })}));
}

void PhotoShoot1::tapChange() {
    TapItem();
    changeButton->runAction(greyFlash());
    // Runs 1 to 5 and wraps round: tag 5 gives 6, which becomes 1.
    int n = background->tag() + 1;
    if (n > kBackdropCount) n = 1;
    background->setTag(n);
    // The camera scene builds its backdrop from this global, as does this scene on the next visit,
    // so it has to change together with the tag.
    BackgroundCount = n;
    background->setPicture(photo::backdropPicture(n));
}

void PhotoShoot1::tapCamera() {
    TapButton();
    // Comes before the animation, so the file is already being written during the 1.2 s flash that
    // precedes the camera scene, which reads it.
    saveCouplePicture();
    cameraViewButton->runAction(
        eng::sequence({greyFlash(), eng::callFunc([] { photo::replaceWith("Photoshoot"); })}));
}

void PhotoShoot1::saveCouplePicture() {
    auto canvas = photo::designCanvas();
    photo::UnitScale unsqueezed(this);
    canvas->begin();
    // Only the two figures are drawn, the bride after the groom and so over him where they
    // overlap. Backdrop, table and cake stay out, because the camera scene puts the couple on a
    // backdrop of its own and zooms the two at different rates.
    canvas->visitNode(groomLayer.get());
    canvas->visitNode(brideLayer.get());
    canvas->end();
    unsqueezed.restore();

    // The callback runs after this method has returned, perhaps when the scene is gone, so it
    // holds its own copy of the path and does not touch the scene.
    const std::string path = eng::Files::writableFile(photo::kPictureFile);
    // The camera scene shows this picture next: its pixels are kept for it, not decoded again.
    canvas->saveToFileLater(
        path,
        [path](bool written) {
            if (!written) eng::log("PhotoShoot1: could not write %s; the camera will show no couple", path.c_str());
        },
        true);
}
