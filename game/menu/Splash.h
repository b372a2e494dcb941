#pragma once
// The splash scene's hand-over: marks that ads may be shown this launch, waits, then
// loads the main menu.
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/scene_manager.h"

namespace game {

class Splash : public engine::Behaviour {
 public:
  float Delay = 10.f;  // seconds of game time before the menu loads
  std::shared_ptr<engine::SceneLoad> operation;

  void onStart() override;

 private:
  engine::Routine LoadMenu();
};

}  // namespace game
