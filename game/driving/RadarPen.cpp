/*
 * Lights the flash and charges one fine when the car enters the trigger too fast; a latch then
 * blocks further fines until the component is enabled again.
 */
#include "game/driving/RadarPen.h"

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "game/core/ObjectNames.h"
#include "game/driving/PassDetector.h"
#include "game/driving/PathFollover.h"
#include "game/driving/PointCollector.h"

namespace game {

void RadarPen::onEnabled() {
  // Re-armed every time the road controller puts the radar up.
  Once = false;
  if (auto* f = Flash.get()) f->setActive(false);
}

void RadarPen::onTriggerEnter(engine::Collider& other) {
  auto* car = other.object().get<PathFollover>();
  // Exactly 125 goes free, and a slow entry leaves the latch open for a later one.
  if (!car || Once || !(car->Speed > kSpeedLimit)) return;
  Once = true;
  if (auto* f = Flash.get()) f->setActive(true);
  if (auto* canvas = engine().find(names::Canvas))
    if (auto* pc = canvas->get<PointCollector>()) pc->EarnPoint(PassDetector::kRadar);
}

}  // namespace game
