/*
 * Activates the one car model that matches the stored garage choice and deactivates the others.
 */
#include "game/menu/GameCarPick.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/store/store.h"
#include "game/core/StoreKeys.h"
#include "game/menu/MenuEngine.h"

namespace game {

void GameCarPick::onStart() {
  if (Cars.empty()) {
    engine::Log::warning("GameCarPick: no car models");
    return;
  }
  // A stored 12 with 9 models becomes car 0, the same fallback the garage uses.
  int pick = clampCarNumber(store().getInt(keys::CurrentCar), static_cast<int>(Cars.size()));
  for (size_t i = 0; i < Cars.size(); ++i)
    if (auto* car = Cars[i].get()) car->setActive(static_cast<int>(i) == pick);
  engine().trace("car", std::to_string(pick));
}

}  // namespace game
