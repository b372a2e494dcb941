/*
 * Each frame the hinge's local x angle, negated, becomes this part's z angle; without a hinge
 * nothing moves.
 */
#include "game/cabin/DMCSideDoor.h"

#include "engine/core/scene_object.h"
#include "engine/math/math.h"

namespace game {

void DMCSideDoor::onFrame() {
  engine::SceneObject* hinge = MenteseBaba.get();
  if (!hinge) return;
  float x = hinge->transform().localEuler().x;
  transform().setLocalRotation(engine::eulerToQuat({0.f, 0.f, -x}));
}

}  // namespace game
