#pragma once
// Sound through SDL2_mixer: one music stream and effects on mixer channels. Pitch is not
// supported by the mixer and is ignored (logged once).
#include <memory>

#include "engine/audio/audio.h"

namespace eng {

// Null, with one log line saying why, when there is no audio device; the host then records.
std::unique_ptr<Audio> createSDLAudio();

}  // namespace eng
