/*
 * Defines the game-wide values as plain globals that scenes read and write directly. Two functions
 * move the sound switch from and to the settings store, two others reset different sets of values,
 * and registerGameState hands the variables' addresses to the driver's registry. The initialisers
 * and resetGameStateToProcessStart spell out the same values twice, so they must be changed
 * together.
 */
#include "app/game_state.h"

#include <cstdint>
#include <type_traits>

#include "engine/base/registry.h"
#include "engine/base/settings.h"

int Music = 1;
unsigned int SFX = 0;
int whichLevel = 1;
int DressUpItem[10] = {1, 1, 1, 1, 1, 1, 1, 0, 0, 0};
int boydressUpItem[10] = {1, 1, 1, 1, 1, 1, 0, 0, 0, 0};
int cakeItem[10] = {1, 1, 1, 1, 1, 1, 0, 0, 0, 0};
int BackgroundCount = 1;
int WhichBeard = 0;
int WhichRing[2][3] = {{0, 0, 0}, {0, 0, 0}};
bool isIphone5 = false;
bool isAdRequested = false;
int AdCTR = 0;
const char* AppActivityClassName = "org/korvel/cpp/AppActivity";

static_assert(std::is_same_v<int, int32_t> && std::is_same_v<unsigned int, uint32_t>,
              "the driver sees the state as 32-bit cells");

namespace {
constexpr const char* kSoundKey = "Music";
}

void loadSoundSwitch() {
    const auto& settings = eng::Settings::shared();
    if (settings.has(kSoundKey)) Music = settings.getBool(kSoundKey, true) ? 1 : 0;
}

void saveSoundSwitch() {
    auto& settings = eng::Settings::shared();
    // Any value other than 1 is stored as off and comes back as 0 at the next load.
    settings.setBool(kSoundKey, Music == 1);
    settings.flush();
}

void resetChoicesForTitle() {
    whichLevel = 1;
    // Slot 7 of the bride's array and slot 6 of the other two also become 1 here, while they are 0
    // at process start. Rings, backdrop, sound and advert state are left alone.
    for (int i = 1; i <= 7; ++i) {
        DressUpItem[i] = 1;
        if (i <= 6) {
            boydressUpItem[i] = 1;
            cakeItem[i] = 1;
        }
    }
    WhichBeard = 0;
}

void resetGameStateToProcessStart() {
    Music = 1;
    SFX = 0;
    whichLevel = 1;
    const int dress[10] = {1, 1, 1, 1, 1, 1, 1, 0, 0, 0};
    const int six[10] = {1, 1, 1, 1, 1, 1, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i) {
        DressUpItem[i] = dress[i];
        boydressUpItem[i] = six[i];
        cakeItem[i] = six[i];
    }
    BackgroundCount = 1;
    WhichBeard = 0;
    // Zero is the value before launch; applicationDidFinishLaunching sets each ring part to 1
    // afterwards. The settings store is not touched by this reset.
    for (auto& ring : WhichRing)
        for (int& part : ring) part = 0;
    isIphone5 = false;
    isAdRequested = false;
    AdCTR = 0;
}

void registerGameState() {
    // Registering twice would list every variable twice in the driver's `state`.
    static bool registered = false;
    if (registered) return;
    registered = true;
    using eng::StateRegistry;
    StateRegistry::addInt("Music", &Music);
    StateRegistry::addUInt("SFX", &SFX);
    StateRegistry::addInt("whichLevel", &whichLevel);
    StateRegistry::addInt("DressUpItem", DressUpItem, 10);
    StateRegistry::addInt("boydressUpItem", boydressUpItem, 10);
    StateRegistry::addInt("cakeItem", cakeItem, 10);
    StateRegistry::addInt("BackgroundCount", &BackgroundCount);
    StateRegistry::addInt("WhichBeard", &WhichBeard);
    // The two rows lie one after the other in memory, so WhichRing[1][2] is index 1 * 3 + 2 = 5,
    // the last of the 6.
    StateRegistry::addInt("WhichRing", &WhichRing[0][0], 6);
    StateRegistry::addBool("isIphone5", &isIphone5);
    StateRegistry::addBool("isAdRequested", &isAdRequested);
    StateRegistry::addInt("AdCTR", &AdCTR);
}
