// Prints what every registered scene states where it registers, for the web build's packs
// (tools/packs/packs.py): one line a scene, in the order a child meets them (the splash, the
// title, the level map, then the levels), its class, level and pictures as the game state
// starts.
//   scene CLASS LEVEL PICTURE...
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/scene_pictures.h"
#include "engine/base/registry.h"

int main() {
    std::vector<std::string> order;
    // Follow the chain from the first scene while it leads somewhere new, then the levels.
    for (std::string s = "SplashScreen"; !s.empty() && eng::SceneRegistry::has(s) &&
                                         std::find(order.begin(), order.end(), s) == order.end();) {
        if (eng::SceneRegistry::facts(s)->level > 0) break;
        order.push_back(s);
        s = eng::SceneRegistry::facts(s)->next();
    }
    for (int level = 1; level <= eng::SceneRegistry::levelCount(); ++level) {
        const std::string s = eng::SceneRegistry::sceneOfLevel(level);
        if (!s.empty() && std::find(order.begin(), order.end(), s) == order.end()) order.push_back(s);
    }
    for (const auto& s : eng::SceneRegistry::names())
        if (std::find(order.begin(), order.end(), s) == order.end()) order.push_back(s);
    for (const auto& s : order) {
        std::printf("scene %s %d", s.c_str(), eng::SceneRegistry::facts(s)->level);
        for (const auto& p : scenePictures(s)) std::printf(" %s", p.c_str());
        std::printf("\n");
    }
    return 0;
}
