#pragma once
// What the engine's audio model plays right now, as the mixer wants it: sources that are
// enabled and playing (or paused), their one-shots, gains with master volume, global
// pause, and distance and pan for spatial sources heard from the main AudioListener.
// Shared by the window's sound device and the headless one.
#include "platform/audio/audio_mixer.h"

namespace engine {
class Engine;
}

namespace platform {

MixSnapshot snapshotOf(engine::Engine& engine);

}  // namespace platform
