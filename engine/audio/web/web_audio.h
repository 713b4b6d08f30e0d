#pragma once
// The web build's sound: Web Audio through the page (audio_library.js), which decodes the
// MP3s itself. Music and looping effects wait for the first touch if the browser locks sound;
// a one-shot effect that nobody could hear (silenced, or sound still locked) is not started and
// counts as finished. Null when the browser has no Web Audio.
#include <memory>

#include "engine/audio/audio.h"

namespace eng {

std::unique_ptr<Audio> createWebAudio();

// The page hidden or shown: the browser's audio context is suspended or resumed with it (the game
// has already silenced its volumes).
void setWebAudioHidden(bool hidden);

}  // namespace eng
