#pragma once
// Added to each selectable city button: a tap picks that city on the panel.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace game {

class CityPanel;

class LevelButton : public engine::Behaviour {
 public:
  engine::Ref<CityPanel> prt;
  int no = 0;  // city index

  void go();
  void onStart() override;
};

}  // namespace game
