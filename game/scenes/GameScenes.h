#pragma once
// The game's build list and its settings defaults. Build order: 0 the splash, 1 the main
// menu, 2 the loading scene (which loads whatever "LName" names), 3 the play scene.
namespace engine {
class Engine;
}

namespace game {

void registerScenes(engine::Engine& engine);
void registerSettingsDefaults(engine::Engine& engine);

}  // namespace game
