#pragma once
// Runs the game: sets the engine up from the options and drives its frames, headless or
// in a window, through the one loop of game_loop.h.
#include <memory>
#include <string>

#include "app/runner/options.h"

namespace engine {
class Engine;
}

namespace app {

// The engine with the game's scenes and settings, store values and device facts applied.
// Returns nullptr with a message when the options can't be honoured (unreadable files).
std::unique_ptr<engine::Engine> makeGameEngine(const Options& options, std::string& error);

int runHeadless(const Options& options);
int runWindowed(const Options& options);
int runMain(int argc, const char* const* argv);

// One JSON object of every stored key and value.
std::string storeAsJson(engine::Engine& engine);

}  // namespace app
