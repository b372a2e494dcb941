#pragma once
// A traffic car's right-side sensor: counts the cars beside it so that a lane change to
// the right is refused while that lane is taken.
#include "engine/core/behaviour.h"

namespace game {

class AiRightTrigger : public engine::Behaviour {
 public:
  int carCount = 0;

  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerLeave(engine::Collider& other) override;
};

// A solid collider on a car: its topmost parent is a traffic car or it sits on the player
// car. Shared by the sensors.
bool isSolidCarCollider(engine::Collider& c);

}  // namespace game
