#pragma once
// Picks the canvas's width-or-height match from the screen's shape: very wide screens
// (at least twice as wide as tall) scale by height, the rest by width.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/ui/ui.h"

namespace game {

class Scaler : public engine::Behaviour {
 public:
  engine::Ref<engine::UiCanvas> mysc;  // the canvas on the same object

  void onStart() override;
};

}  // namespace game
