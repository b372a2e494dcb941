#pragma once
// Play scene: paints the car with the colour chosen in the garage.
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/render/material.h"

namespace game {

class colorloader : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Material> InCarColor;

  void onStart() override;
};

}  // namespace game
