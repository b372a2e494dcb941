#pragma once
// Switches the road surface of the whole pool between the cheap and the good material.
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace game {

class RoadMateriaer : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::MeshRenderer>> myRoads;
  std::shared_ptr<engine::Material> lowmat;
  std::shared_ptr<engine::Material> highmat;

  void setHigh();
  void setLow();

  void onStart() override;
};

}  // namespace game
