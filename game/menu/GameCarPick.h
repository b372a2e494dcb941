#pragma once
// Shows the car chosen in the garage ("CurrentCar") in the play scene.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace game {

class GameCarPick : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::SceneObject>> Cars;  // same order as the garage

  void onStart() override;
};

}  // namespace game
