#pragma once
// What outlives a scene: the player's choices, the level played last, the sound switch and the
// advert bookkeeping. Only the sound switch is written to disk (a player who turned the sound off
// expects it off next time); the rest lives as long as the process.
#include <cstdint>

extern int Music;                // 1 on, 0 off
extern unsigned int SFX;         // id of the effect playSFX started last
extern int whichLevel;           // activity level entered last (1..9)
extern int DressUpItem[10];      // bride: picture number per category (1 hair .. 6 necklace)
extern int boydressUpItem[10];   // groom: 1 dress, 2 beard, 3 dress pin, 4 shoes, 5 completion marker
extern int cakeItem[10];         // cake: 1 pattern, 2 top colour, 3 decoration, 4 top, 5 completion marker
extern int BackgroundCount;      // photo-shoot backdrop 1..5
extern int WhichBeard;           // beard chosen in the salon, 0 for none
extern int WhichRing[2][3];      // design of part p+1 of ring r+1
extern bool isIphone5;           // tall-screen layout
extern bool isAdRequested;       // an interstitial was requested and not yet shown
extern int AdCTR;                // camera-scene exits since the last interstitial shown for them
extern const char* AppActivityClassName;

// The sound switch in the settings store, under "Music" (true on). Launch reads it when the store
// holds it (else Music keeps its value); the title screen's sound button writes it.
void loadSoundSwitch();
void saveSoundSwitch();

// The title screen's reset: level 1, every dress-up category back to picture 1, no beard.
void resetChoicesForTitle();
// Registers every variable with the driver (arrays by index, WhichRing by its flat index r·3+p).
void registerGameState();
// Every variable back to its value at process start, as a fresh run sees it (tests start here).
void resetGameStateToProcessStart();
