#pragma once
// The game's way to shake the player's hands: a rumble request on the input, played by
// the window backend on every open game controller (a run without one, or headless,
// plays nothing) and traced as "rumble <why>" so headless runs can watch for it.
#include <string_view>

#include "engine/input/input.h"

namespace engine {

class Engine;

void requestRumble(Engine& engine, std::string_view why, const Input::Rumble& rumble);

}  // namespace engine
