/*
 * Scores a traffic car entering the volume: points for this side, one more on the stored Pass
 * count, and a shake. The count rises even when the canvas has no collector or shake.
 */
#include "game/driving/PassDetector.h"

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/store/store.h"
#include "game/core/ObjectNames.h"
#include "game/core/StoreKeys.h"
#include "game/driving/PointCollector.h"
#include "game/driving/TrafficDriver.h"
#include "game/driving/shakeControl.h"

namespace game {

void PassDetector::onStart() {
  if (auto* canvas = engine().find(names::Canvas)) {
    mypc = canvas->get<PointCollector>();
    mys = canvas->get<shakeControl>();
  }
}

void PassDetector::onTriggerEnter(engine::Collider& other) {
  // Traffic is recognised by the TrafficDriver on the root, so a body collider must be a child;
  // trigger volumes and parentless objects are skipped.
  if (other.isTrigger || !other.object().parent() || !other.object().root().get<TrafficDriver>()) return;
  if (PointCollector* pc = mypc.get()) pc->EarnPoint(side);
  store().setInt(keys::Pass, engine::addSaturated(store().getInt(keys::Pass), 1));
  if (shakeControl* s = mys.get()) s->ShakeOnce();
}

}  // namespace game
