#include "game/scenes/ControlsHint.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/core/StoreKeys.h"

namespace game {

std::string keyboardHintText(const engine::Store&) {
  return "KEYS:  A D / \u2190 \u2192 STEER   W / \u2191 GAS   S / \u2193 BRAKE   F FLASH   R RADIO   C CRUISE   "
         "V CAMERA   Q E LOOK   ESC PAUSE";
}

std::string padHintText() {
  return "PAD:  STICK STEER   TRIGGERS GAS / BRAKE   X FLASH   Y RADIO   BACK CRUISE   RIGHT STICK LOOK   "
         "START PAUSE";
}

void ControlsHint::onStart() {
  engine::SceneObject* panel = Panel.get();
  if (!panel) return;
  if (store().hasKey(keys::ControlsHint) || engine().device().facts.tiltSensor) {
    panel->setActive(false);
    setEnabled(false);
    return;
  }
  if (auto* k = Keys.get()) k->text = keyboardHintText(store());
  if (auto* p = Pad.get()) p->text = padHintText();
  panel->setActive(true);
  store().setInt(keys::ControlsHint, 1);
  left_ = seconds;
  shown_ = true;
  engine().trace("hint", "shown");
}

void ControlsHint::onFrame() {
  if (!shown_) return;
  const engine::Input& in = input();
  left_ -= clock().unscaledDt();
  if (left_ <= 0.f || (armed_ && (!in.keysDown().empty() || in.pointerDown()))) hide();
  armed_ = true;
}

void ControlsHint::hide() {
  shown_ = false;
  if (engine::SceneObject* panel = Panel.get()) panel->setActive(false);
  engine().trace("hint", "hidden");
  setEnabled(false);
}

}  // namespace game
