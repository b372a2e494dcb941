#pragma once
// Scenery of a road piece: alternative sets of which one is shown, and an accident scene
// that stays hidden unless the road controller places it.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace game {

class RoadEnv : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::SceneObject>> Envs;
  engine::Ref<engine::SceneObject> Kaza;  // accident scene, optional
};

}  // namespace game
