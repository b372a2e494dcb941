#include "game/effects/CamCast.h"

#include "engine/core/clock.h"

namespace game {

void CamCast::onFrame() {
  if (Path.empty()) return;  // no path: leave the camera where the scene put it
  percent += clock().dt() * speed;
  auto& t = transform();
  t.setPosition(engine::pointOnPath(Path, percent));
  if (engine::SceneObject* target = LookAtTarget.get())
    t.lookAt(target->transform().position());
  else if (lookLine)
    t.lookAt(engine::pointOnPath(Path, percent + 0.01f));
}

}  // namespace game
