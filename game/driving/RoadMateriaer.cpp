/*
 * Gives the listed road renderers one shared material at start: the low one when the stored
 * quality is zero or less, otherwise the high one.
 */
#include "game/driving/RoadMateriaer.h"

#include "engine/store/store.h"
#include "game/core/StoreKeys.h"

namespace game {

void RoadMateriaer::setHigh() {
  for (auto& r : myRoads)
    if (auto* mr = r.get()) mr->material = highmat;
}

void RoadMateriaer::setLow() {
  for (auto& r : myRoads)
    if (auto* mr = r.get()) mr->material = lowmat;
}

void RoadMateriaer::onStart() {
  if (store().getInt(keys::Qual) <= 0)
    setLow();
  else
    setHigh();
}

}  // namespace game
