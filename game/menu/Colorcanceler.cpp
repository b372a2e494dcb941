#include "game/menu/Colorcanceler.h"

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "game/menu/ColorChanger.h"
#include "game/menu/MenuEngine.h"

namespace game {

void Colorcanceler::onFrame() {
  if (!input().pointerDown()) return;
  auto* own = object().get<engine::Collider>();
  if (own && colliderUnderPointer(engine()) == own)
    if (auto* menu = myengine.get()) menu->paintcover = true;
}

}  // namespace game
