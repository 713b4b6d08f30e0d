#include "app/scene_pictures.h"

#include <algorithm>
#include <set>
#include <string>

#include "app/helpers.h"
#include "engine/base/files.h"
#include "engine/base/packs.h"
#include "engine/base/registry.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/stage.h"

namespace {

using Names = std::vector<std::string>;

void add(Names& out, const Names& more) { out.insert(out.end(), more.begin(), more.end()); }

// The scene that entered last: a pack landing later may make the scenes after it ready.
std::string entered;

// The asset directory's names, listed once and again after each pack lands: asking for each
// picture's strips one by one would ask mostly for files that are not there, which costs the
// page tens of microseconds a name.
struct AssetNames {
    std::string dir;
    bool stale = true;
    std::set<std::string> names;
    bool has(const std::string& name) {
        if (stale || dir != eng::Files::assetDir()) {
            dir = eng::Files::assetDir();
            const auto listed = eng::Files::list(dir);
            names = std::set<std::string>(listed.begin(), listed.end());
            stale = false;
        }
        return names.count(name) > 0;
    }
};
AssetNames assets;

// With bands round the frame, a backdrop's strips beside it are decoded ahead with it, not in
// the frame it first shows. Those of a scene entering now stay wanted only where the scene before
// asked for them: otherwise its first frame reads them anyway, and handing them over too would
// read them twice.
void addBandStrips(Names& names, const Names& from, bool onlyIfWanted) {
    for (const auto& picture : from)
        for (const auto& strip : eng::Stage::shared().bandStrips(picture))
            if (assets.has(strip) && (!onlyIfWanted || eng::TextureCache::shared().isWanted(strip))) names.push_back(strip);
}

// The pictures of the scenes after this one whose packs are in.
Names followingPictures(const std::string& cls) {
    Names out;
    for (const auto& next : scenesAfter(cls))
        if (eng::Packs::shared().sceneReady(next)) add(out, scenePictures(next));
    return out;
}

}  // namespace

std::vector<std::string> scenePictures(const std::string& c) {
    const eng::SceneFacts* facts = eng::SceneRegistry::facts(c);
    if (!facts || !facts->pictures) return {};
    Names out = facts->pictures();
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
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

void installPicturePrefetch() {
    // The groom's face, eyes and beards share a page: the beard popup's ten small faces and every
    // full-size groom then draw their parts in one call instead of four each.
    Names face = {"Boy_Face.png", "Boy_EyeWhite.png", "Boy_EyeBall.png"};
    add(face, numberedRange("Boy_Beard_%d.png", 0, 10));
    eng::TextureCache::shared().definePage("groom face page", face);
    assets.stale = true;
    eng::Stage::shared().setSceneEnterHook([](eng::Scene& scene) {
        if (scene.children().empty()) return;
        // Its own pictures stay wanted too: popups and animations show some of them later.
        entered = scene.children().front()->className();
        Names wanted = scenePictures(entered);
        addBandStrips(wanted, Names(wanted), true);
        // A scene whose pack is still coming has none of its files to decode yet (see below).
        const Names following = followingPictures(entered);
        add(wanted, following);
        addBandStrips(wanted, following, false);
        eng::TextureCache::shared().prefetch(wanted);
    });
    // The title's pack lands while the splash shows, and each level's while earlier ones are
    // played: what it brings for the scenes after this one is wanted then, added to what this
    // scene asked for itself.
    eng::Packs::shared().setArrivalHook([] {
        assets.stale = true;
        if (entered.empty()) return;
        Names more = followingPictures(entered);
        addBandStrips(more, Names(more), false);
        eng::TextureCache::shared().want(more);
    });
}
