#include "game/effects/itweenDene.h"

#include "engine/core/clock.h"

namespace game {

void itweenDene::onStart() {
  pathLength = engine::pathLength(waypointArray);
  pathVelocity = pathLength * percentsPerSecond;
}

void itweenDene::onFrame() {
  if (waypointArray.empty()) return;
  const float dt = clock().dt();
  // Paused: no step to take, and the speed ratio below would be 0 / 0.
  if (dt <= 0.f) return;
  const float s = percentsPerSecond * dt;
  const float d = glm::length(transform().position() - engine::pointOnPath(waypointArray, currentPathPercent + s));
  // Scale the parameter step so the object covers pathVelocity * dt metres; when it is
  // already on the point ahead there is no distance to scale by, so take the plain step.
  currentPathPercent += d > 1e-6f ? s * pathVelocity / (d / dt) : s;
  if (currentPathPercent > 1.f) currentPathPercent -= 1.f;
  if (currentPathPercent < 0.f) currentPathPercent += 1.f;
  engine::putOnPath(object(), waypointArray, currentPathPercent);
}

}  // namespace game
