#include "game/traffic/AiRightTrigger.h"

#include "engine/physics/physics.h"
#include "game/driving/PathFollover.h"
#include "game/traffic/AIC.h"

namespace game {

bool isSolidCarCollider(engine::Collider& c) {
  if (c.isTrigger) return false;
  engine::SceneObject& root = c.object().root();
  return root.get<AIC>() || root.get<PathFollover>();
}

void AiRightTrigger::onTriggerEnter(engine::Collider& other) {
  if (isSolidCarCollider(other)) ++carCount;
}

void AiRightTrigger::onTriggerLeave(engine::Collider& other) {
  if (isSolidCarCollider(other)) --carCount;
}

}  // namespace game
