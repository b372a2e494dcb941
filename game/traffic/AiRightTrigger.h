#pragma once
// A traffic car's right-side sensor: counts the cars beside it so that a lane change to
// the right is refused while that lane is taken.
#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace engine {
class Collider;
}

namespace game {

class AiRightTrigger : public engine::Behaviour {
 public:
  int carCount = 0;

  // Drops the cars whose collider has left the physics world since it entered (switched
  // off while making way, hidden, or destroyed): the world ends such a pair without a
  // leave event, and a count that only followed the events would keep them for ever.
  // Returns the fresh carCount.
  int recount();

  void onFrame() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerLeave(engine::Collider& other) override;

 private:
  // The colliders counted, each with its registration in the world when it entered.
  struct Inside {
    engine::Ref<engine::Collider> collider;
    uint32_t id;
  };
  std::vector<Inside> inside_;
};

// A solid collider on a car: its topmost parent is a traffic car or it sits on the player
// car. Shared by the sensors.
bool isSolidCarCollider(engine::Collider& c);

}  // namespace game
