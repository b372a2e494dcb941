/*
 * Keeps a list of the solid car colliders inside the volume and takes carCount from its length, so
 * the two cannot drift apart. Enter and leave events edit the list and then call recount, which
 * also runs each frame to drop entries that ended without an event.
 */
#include "game/traffic/AiRightTrigger.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "game/driving/PathFollover.h"
#include "game/traffic/AIC.h"

namespace game {

bool isSolidCarCollider(engine::Collider& c) {
  if (c.isTrigger) return false;
  engine::SceneObject& root = c.object().root();
  return root.get<AIC>() || root.get<PathFollover>();
}

int AiRightTrigger::recount() {
  std::erase_if(inside_, [](const Inside& in) {
    const engine::Collider* c = in.collider.get();
    // A changed worldId means the collider was registered anew, so this entry is stale even though
    // its Ref still resolves.
    return !c || c->worldId() != in.id || c->object().destroyPending();
  });
  carCount = static_cast<int>(inside_.size());
  return carCount;
}

void AiRightTrigger::onFrame() { recount(); }

void AiRightTrigger::onTriggerEnter(engine::Collider& other) {
  if (!isSolidCarCollider(other)) return;
  // A collider switched back on inside the volume enters again under a new registration.
  std::erase_if(inside_, [&](const Inside& in) { return in.collider.get() == &other; });
  inside_.push_back({engine::Ref<engine::Collider>(other), other.worldId()});
  recount();
}

void AiRightTrigger::onTriggerLeave(engine::Collider& other) {
  if (!isSolidCarCollider(other)) return;
  std::erase_if(inside_, [&](const Inside& in) { return in.collider.get() == &other; });
  recount();
}

}  // namespace game
