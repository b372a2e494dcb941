#pragma once
// The game's build list and its settings defaults. Build order: 0 the splash, 1 the main
// menu, 2 the loading scene (which loads whatever "LName" names), 3 the play scene.
namespace engine {
class Engine;
}

namespace game {

// Also hands the stored choices to the engine before a scene loads: the window's, and
// the quality level (applyStoredQuality).
void registerScenes(engine::Engine& engine);
// The stored "Qual" (the options' LOW, MEDIUM, HIGH) as the platform's level, one above
// it, unless the settings name a "quality.level".
void applyStoredQuality(engine::Engine& engine);
void registerSettingsDefaults(engine::Engine& engine);

}  // namespace game
