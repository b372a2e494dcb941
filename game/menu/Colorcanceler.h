#pragma once
// Shields the paint swatches: on a collider (behind interface panels, for example) a press
// on it raises the menu's paint cover; on a canvas, any press on that interface does.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace game {

class MenuEngine;

class Colorcanceler : public engine::Behaviour {
 public:
  engine::Ref<MenuEngine> myengine;

  void onFrame() override;
};

}  // namespace game
