#include "game/cabin/SunroofControl.h"

#include "engine/core/engine.h"
#include "game/cabin/BMWRoof.h"
#include "game/cabin/SideDoors.h"
#include "game/cabin/SunRoof.h"
#include "game/core/ObjectNames.h"
#include "game/menu/OrbitCamera.h"

namespace game {

void SunroofControl::TargetCar(engine::SceneObject* car) {
  mySunRoof.reset();
  bmwroofer.reset();
  sideDoors.reset();
  if (!car) return;
  sideDoors = car->getInChildren<SideDoors>(true);
  if (auto* s = car->getInChildren<SunRoof>(true))
    mySunRoof = s;
  else
    bmwroofer = car->getInChildren<BMWRoof>(true);
}

void SunroofControl::Toggle() {
  // The displayed car decides which roof is meant; without one, whatever was targeted.
  SunRoof* sun = mySunRoof.get();
  if (engine::SceneObject* car = engine().findWithTag(tags::Player)) {
    sun = car->getInChildren<SunRoof>(true);
    mySunRoof = sun;
  }
  if (sun) {
    open = !open;
    sun->Ac = open;
    sun->setEnabled(true);
    if (open) swing(130.f, 20.f);
    return;
  }
  // A car with no roof to open but hinged doors opens those, seen from its side.
  if (!bmwroofer)
    if (auto* doors = sideDoors.get()) {
      doors->Toggle();
      swing(90.f, 12.f);
      return;
    }
  if (auto* roof = bmwroofer.get()) roof->ToggleRoof();
  swing(175.f, 6.f);
}

void SunroofControl::swing(float horizontal, float vertical) {
  if (!OrbitCam) OrbitCam = engine().findFirst<OrbitCamera>();
  if (!OrbitCam) OrbitCam = engine().findFirst<OrbitCamera>(true);
  if (auto* cam = OrbitCam.get()) {
    cam->mouseX = horizontal;
    cam->mouseY = vertical;
  }
}

}  // namespace game
