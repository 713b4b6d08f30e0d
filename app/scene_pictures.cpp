#include "app/scene_pictures.h"

#include <algorithm>
#include <string>

#include "app/helpers.h"
#include "engine/base/packs.h"
#include "engine/base/registry.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/bands.h"
#include "engine/scene/stage.h"

namespace {

using Names = std::vector<std::string>;

// Appends in order and keeps duplicates. The two arguments must be different vectors, since
// inserting a vector's own range into itself is undefined.
void add(Names& out, const Names& more) { out.insert(out.end(), more.begin(), more.end()); }

// The scene that entered last: a pack landing later may make the scenes after it ready.
std::string entered;

}  // namespace

std::vector<std::string> scenePictures(const std::string& c) {
    const eng::SceneFacts* facts = eng::SceneRegistry::facts(c);
    if (!facts || !facts->pictures) return {};
    Names out = facts->pictures();
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<std::string> bandStrips(const std::string& c) {
    const eng::View* view = eng::Stage::shared().view();
    if (!view || view->fillsWindow()) return {};
    return eng::BandPictures::stripsOf(scenePictures(c), view->frameRect(), view->windowSize(),
                                       view->designSize());
}

std::vector<std::string> picturesAhead(const std::string& c) {
    Names out = scenePictures(c);
    add(out, bandStrips(c));
    return out;
}

std::vector<std::string> scenesAfter(const std::string& c) {
    const eng::SceneFacts* facts = eng::SceneRegistry::facts(c);
    if (!facts) return {};
    Names out;
    for (const std::string& name : {facts->next(), facts->back})
        if (!name.empty()) out.push_back(name);
    return out;
}

namespace {

// What the scenes after this one whose packs are in need ahead.
Names followingAhead(const std::string& cls) {
    Names out;
    for (const auto& next : scenesAfter(cls))
        if (eng::Packs::shared().sceneReady(next)) add(out, picturesAhead(next));
    return out;
}

}  // namespace

void installPicturePrefetch() {
    // The groom's face, eyes and beards share a page: the beard popup's ten small faces and every
    // full-size groom then draw their parts in one call instead of four each.
    Names face = {"Boy_Face.png", "Boy_EyeWhite.png", "Boy_EyeBall.png"};
    add(face, numberedRange("Boy_Beard_%d.png", 0, 10));
    eng::TextureCache::shared().definePage("groom face page", face);
    eng::Stage::shared().setSceneEnterHook([](eng::Scene& scene) {
        if (scene.children().empty()) return;
        // Its own pictures stay wanted too: popups and animations show some of them later.
        entered = scene.children().front()->className();
        Names wanted = picturesAhead(entered);
        // A scene whose pack is still coming has none of its files to decode yet (see below).
        add(wanted, followingAhead(entered));
        eng::TextureCache::shared().prefetch(wanted);
    });
    // The title's pack lands while the splash shows, and each level's while earlier ones are
    // played: what it brings for the scenes after this one is wanted then, added to what this
    // scene asked for itself.
    eng::Packs::shared().setArrivalHook([] {
        if (!entered.empty()) eng::TextureCache::shared().want(followingAhead(entered));
    });
}
