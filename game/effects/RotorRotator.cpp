/*
 * Multiplies each frame's turn onto the right of the local rotation, so the axis tilts with the
 * object.
 */
#include "game/effects/RotorRotator.h"

#include "engine/core/clock.h"

namespace game {

void RotorRotator::onFrame() {
  float deg = rotateVal * clock().dt();
  auto& tr = transform();
  tr.setLocalRotation(tr.localRotation() * glm::angleAxis(glm::radians(deg), engine::kWorldUp));
}

}  // namespace game
