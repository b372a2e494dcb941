/*
 * Reads the stored car colour once at start and writes it into the material, if one is set.
 */
#include "game/menu/colorloader.h"

#include "engine/core/engine.h"
#include "engine/store/store.h"
#include "game/core/StoreKeys.h"

namespace game {

void colorloader::onStart() {
  if (InCarColor) InCarColor->mainColor = store().getColor(keys::carcol);
}

}  // namespace game
