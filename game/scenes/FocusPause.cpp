/*
 * Turns a lost focus into a pause through the HUD's toggle, which is called only while the pause
 * menu is closed.
 */
#include "game/scenes/FocusPause.h"

#include "engine/core/scene_object.h"
#include "game/driving/RadioHudControls.h"

namespace game {

void FocusPause::onFocus(bool focused) {
  if (focused) return;
  auto* hud = object().get<RadioHudControls>();
  if (!hud || hud->crashScreenShown()) return;
  engine::SceneObject* menu = hud->PauseMenu.get();
  if (!menu || menu->activeSelf()) return;
  hud->pauseToggle();
}

}  // namespace game
