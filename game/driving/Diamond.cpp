/*
 * Adds one to the stored Dias count, lets the HUD show it if there is one, and deactivates the
 * pick-up.
 */
#include "game/driving/Diamond.h"

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/store/store.h"
#include "game/core/ObjectNames.h"
#include "game/core/StoreKeys.h"
#include "game/driving/RadioHudControls.h"

namespace game {

void Diamond::onTriggerEnter(engine::Collider& other) {
  if (!other.object().compareTag(tags::Player)) return;
  // The saturating add holds a full count at its limit instead of overflowing.
  store().setInt(keys::Dias, engine::addSaturated(store().getInt(keys::Dias), 1));
  if (auto* canvas = engine().find(names::Canvas))
    if (auto* hud = canvas->get<RadioHudControls>()) hud->DiamondShow();
  object().setActive(false);
}

}  // namespace game
