#include "game/menu/colorloader.h"

#include "engine/core/engine.h"
#include "engine/store/store.h"

namespace game {

void colorloader::onStart() {
  if (InCarColor) InCarColor->mainColor = store().getColor("carcol");
}

}  // namespace game
