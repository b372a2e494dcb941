/*
 * Hides the in-house windows still visible when a scene unloads. The system is created on the
 * first call to of, so that call must come before the unload it is meant to catch.
 */
#include "game/promo/InHouseSceneWatch.h"

#include "engine/core/engine.h"
#include "game/promo/CrossPromoController.h"

namespace game {

InHouseSceneWatch& InHouseSceneWatch::of(engine::Engine& engine) {
  if (auto* w = engine.system<InHouseSceneWatch>()) return *w;
  return engine.addSystem<InHouseSceneWatch>();
}

void InHouseSceneWatch::sceneUnloading(engine::Engine& engine) {
  for (CrossPromoController* window : engine.findAll<CrossPromoController>(true))
    if (window->visible()) window->HideForSceneChange();
}

}  // namespace game
