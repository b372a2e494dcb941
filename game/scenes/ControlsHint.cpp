/*
 * Builds the one-line key and pad legends and runs the strip that shows them once. onStart either
 * switches the behaviour off at once or fills the texts, marks the hint as seen in the store and
 * starts the countdown. onFrame then waits for the time to run out or for an input, and hide ends
 * both the strip and the behaviour.
 */
#include "game/scenes/ControlsHint.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/core/StoreKeys.h"
#include "game/scenes/KeyBindings.h"

namespace game {

std::string keyboardHintText(const engine::Store& store) {
  // The result of findKeyAction is dereferenced directly, so each action name used below must
  // exist in the key table.
  auto slots = [&](const char* action) { return boundKeys(store, *findKeyAction(action)); };
  // "W / ↑": the keys of one action; a pair ("A D / ← →") for the two ways of one thing.
  auto one = [&](const char* action) {
    std::string out;
    for (const std::string& k : slots(action))
      if (!k.empty()) out += (out.empty() ? "" : " / ") + keyLabel(k);
    return out.empty() ? std::string("-") : out;
  };
  // Slots are matched by index, so A and ← against D and → give "A D / ← →"; a slot is skipped
  // only when both sides are empty.
  auto pair = [&](const char* a, const char* b) {
    const KeySlots l = slots(a), r = slots(b);
    std::string out;
    for (int i = 0; i < 2; ++i)
      if (!l[i].empty() || !r[i].empty()) out += (out.empty() ? "" : " / ") + keyLabel(l[i]) + " " + keyLabel(r[i]);
    return out.empty() ? std::string("-") : out;
  };
  std::string pause = one("pause");
  // "-" is what one() returns for no bound key; with P bound this reads "ESC / P".
  pause = pause == "-" ? "ESC" : "ESC / " + pause;  // Escape always pauses
  return "KEYS:  " + pair("steer left", "steer right") + " STEER   " + one("gas") + " GAS   " + one("brake") +
         " BRAKE   " + one("flash") + " FLASH   " + one("radio") + " RADIO   " + one("cruise") + " CRUISE   " +
         one("camera") + " CAMERA   " + pair("look left", "look right") + " LOOK   " + pause + " PAUSE";
}

std::string padHintText() {
  // The right stick looks around too; the strip has no room left for it.
  return "PAD:  STICK STEER   TRIGGERS GAS / BRAKE   X FLASH   Y RADIO   LB CRUISE   RB CAMERA   START PAUSE";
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
  // Stored on showing rather than on hiding, so quitting while the strip is up still counts as
  // seen.
  store().setInt(keys::ControlsHint, 1);
  left_ = seconds;
  shown_ = true;
  engine().trace("hint", "shown");
}

void ControlsHint::onFrame() {
  if (!shown_) return;
  const engine::Input& in = input();
  left_ -= clock().unscaledDt();
  // A stick or trigger leaning is an input too (pad buttons are keys).
  bool padMoved = false;
  for (const char* axis : {"leftx", "lefttrigger", "righttrigger", "rightx"})
    padMoved = padMoved || in.padAxis(axis) != 0.f;
  // The timeout applies even on the first frame; inputs wait for armed_, which is set after this
  // test, so a press already under way at the start does not close the strip.
  if (left_ <= 0.f || (armed_ && (!in.keysDown().empty() || in.pointerDown() || padMoved))) hide();
  armed_ = true;
}

void ControlsHint::hide() {
  shown_ = false;
  if (engine::SceneObject* panel = Panel.get()) panel->setActive(false);
  engine().trace("hint", "hidden");
  setEnabled(false);
}

}  // namespace game
