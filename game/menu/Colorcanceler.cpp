#include "game/menu/Colorcanceler.h"

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_event_system.h"
#include "game/menu/ColorChanger.h"
#include "game/menu/MenuEngine.h"

namespace game {

void Colorcanceler::onFrame() {
  if (!input().pointerDown()) return;
  // On the canvas it shields the swatches from every press on the interface; on a
  // collider, from presses on that collider.
  const auto* ui = engine().system<engine::UiEventSystem>();
  const bool onUi = ui && ui->primaryPressOnUi() && object().get<engine::UiCanvas>();
  auto* own = object().get<engine::Collider>();
  if (onUi || (own && colliderUnderPointer(engine()) == own))
    if (auto* menu = myengine.get()) menu->paintcover = true;
}

}  // namespace game
