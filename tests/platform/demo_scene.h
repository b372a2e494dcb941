#pragma once
// A small drive-like scene built in code, standing in for the game's scenes in the
// backend's tests: a curving road with lane markings and kerbs, boxes for buildings,
// trees, a sign with a world text, sky, sun and fog, and a HUD (a speed text, a filled
// gauge, a panel).
#include <memory>

#include "engine/core/engine.h"

namespace platform_test {

// The objects of the scene are created in the engine's persistent scene.
void buildDemoScene(engine::Engine& e);
std::unique_ptr<engine::Engine> makeDemoEngine();

}  // namespace platform_test
