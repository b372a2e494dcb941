/*
 * Passes the rumble to the input first, then traces the reason given.
 */
#include "engine/input/rumble.h"

#include "engine/core/engine.h"

namespace engine {

void requestRumble(Engine& engine, std::string_view why, const Input::Rumble& rumble) {
  engine.input().rumble(rumble);
  engine.trace("rumble", why);
}

}  // namespace engine
