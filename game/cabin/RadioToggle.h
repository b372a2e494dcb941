#pragma once
// One row of the station list: the station's name and a toggle that enables it.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace engine {
class UiText;
class UiToggle;
}  // namespace engine

namespace game {

class RadioToggle : public engine::Behaviour {
 public:
  engine::Ref<engine::UiToggle> iam;
  int radioNo = 0;
  engine::Ref<engine::UiText> RadioName;

  // Bound to the toggle's value change: on stores "Radio<n>" = 1, off deletes it.
  void RadioToggler();
};

}  // namespace game
