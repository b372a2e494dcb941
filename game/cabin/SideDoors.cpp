/*
 * Toggle flips the wanted state and enables the component; onFrame then moves one angle shared by
 * the hinges and disables the component on arrival. A toggle in mid-swing reverses from the
 * current angle.
 */
#include "game/cabin/SideDoors.h"

#include "engine/core/engine.h"
#include "engine/math/math.h"

namespace game {

void SideDoors::Toggle() {
  Open = !Open;
  setEnabled(true);
  engine().trace("doors", Open ? "opening" : "closing");
}

void SideDoors::onFrame() {
  const float target = Open ? OpenAngle : 0.f;
  angle_ = engine::moveToward(angle_, target, Rate * clock().dt());
  for (size_t i = 0; i < Hinges.size(); ++i) {
    // A hinge without a listed direction turns the positive way.
    const float direction = i < Directions.size() ? Directions[i] : 1.f;
    if (engine::SceneObject* hinge = Hinges[i].get()) hinge->transform().setLocalEuler({direction * angle_, 0.f, 0.f});
  }
  if (angle_ == target) {
    engine().trace("doors", Open ? "open" : "closed");
    setEnabled(false);
  }
}

}  // namespace game
