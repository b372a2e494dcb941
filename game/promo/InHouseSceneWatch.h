#pragma once
// In-house windows live on the ad layer's canvas, which outlasts every scene; what one
// promotes belongs to the moment that showed it. When the loaded scene goes, every window
// that is up goes with it, so a fallback shown on the loading screen does not follow the
// player onto the road.
#include "engine/core/engine_system.h"

namespace engine {
class Engine;
}

namespace game {

class InHouseSceneWatch : public engine::EngineSystem {
 public:
  static constexpr engine::SystemOrder kOrder = engine::SystemOrder::Game;
  static InHouseSceneWatch& of(engine::Engine& engine);
  void sceneUnloading(engine::Engine& engine) override;
};

}  // namespace game
