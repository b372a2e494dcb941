/*
 * Keeps the table of bindable actions and the rules for the two key slots of each. A binding is
 * read from the store, or from the table where the store has none, and anything unbindable is read
 * as a free slot. Rebinding and resetting change only the store; the input is given the new keys
 * when applyKeyBindings() runs again.
 */
#include "game/scenes/KeyBindings.h"

#include <algorithm>
#include <cctype>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/store/store.h"

namespace game {

// The table is built once and lives as long as the program, so pointers into it stay valid and
// rebindKey() can tell actions apart by address.
const std::vector<KeyAction>& keyActions() {
  // The keys the game has always had; the pad's buttons beside them.
  static const std::vector<KeyAction> kActions = {
      {"steer left", "STEER LEFT", "KeySteerLeft", {"a", "left"}, {"pad dpleft"}},
      {"steer right", "STEER RIGHT", "KeySteerRight", {"d", "right"}, {"pad dpright"}},
      {"gas", "GAS", "KeyGas", {"w", "up"}, {"pad dpup"}},
      {"brake", "BRAKE", "KeyBrake", {"s", "down"}, {"pad dpdown"}},
      {"flash", "FLASH", "KeyFlash", {"f", ""}, {"pad x"}},
      {"radio", "RADIO", "KeyRadio", {"r", ""}, {"pad y"}},
      {"cruise", "CRUISE", "KeyCruise", {"c", ""}, {"pad leftshoulder"}},
      {"camera", "CAMERA", "KeyCamera", {"v", ""}, {"pad rightshoulder"}},
      {"look left", "LOOK LEFT", "KeyLookLeft", {"q", ""}, {}},
      {"look right", "LOOK RIGHT", "KeyLookRight", {"e", ""}, {}},
      {"pause", "PAUSE", "KeyPause", {"p", ""}, {"escape", "pad start"}},
  };
  return kActions;
}

const KeyAction* findKeyAction(std::string_view action) {
  for (const KeyAction& a : keyActions())
    if (action == a.action) return &a;
  return nullptr;
}

namespace {

std::string slotKey(const KeyAction& a, int slot) { return slot == 0 ? a.store : std::string(a.store) + "2"; }

}  // namespace

KeySlots boundKeys(const engine::Store& store, const KeyAction& a) {
  KeySlots out;
  for (int i = 0; i < 2; ++i) {
    const std::string k = slotKey(a, i);
    // A stored empty string counts as a choice: the slot stays free and its default does not come
    // back.
    out[i] = store.hasKey(k) ? store.getString(k) : a.defaults[i];
    if (!bindableKey(out[i])) out[i].clear();  // a hand-edited store: the slot is free
  }
  return out;
}

void applyKeyBindings(engine::Engine& engine) {
  engine::Input& in = engine.input();
  for (const KeyAction& a : keyActions()) {
    std::vector<std::string> keys;
    for (const std::string& k : boundKeys(engine.store(), a))
      if (!k.empty()) keys.push_back(k);
    for (const char* k : a.fixed) keys.emplace_back(k);
    in.bindAction(a.action, std::move(keys));
  }
  in.bindAction("continue", {"return", "space", "pad a"});
}

bool bindableKey(std::string_view key) {
  if (key.empty() || engine::Input::isPadKey(key)) return false;
  for (const char* menuKey : {"escape", "return", "enter", "f8", "f11", "f12"})
    if (key == menuKey) return false;
  return true;
}

RebindResult rebindKey(engine::Store& store, const KeyAction& a, int slot, const std::string& key) {
  RebindResult r;
  slot = std::clamp(slot, 0, 1);
  if (!bindableKey(key)) {
    r.message = keyLabel(key) + " IS A MENU KEY: NOT CHANGED";
    return r;
  }
  // This slot's old key is read before anything is written, because the swap hands it on. With the
  // defaults, binding "a" to the first gas slot gives "w" to steer left; binding "up" there moves
  // "w" to the second gas slot.
  const KeySlots mine = boundKeys(store, a);
  engine::StoreBatch batch(store);  // both sides of a swap land together
  for (const KeyAction& other : keyActions()) {
    const KeySlots theirs = boundKeys(store, other);
    for (int i = 0; i < 2; ++i) {
      // Pressing the key the slot already has is no swap: it is passed over here and reported as
      // bound.
      if (theirs[i] != key || (&other == &a && i == slot)) continue;
      // The key was someone's: they take what this slot had (perhaps nothing).
      store.setString(slotKey(other, i), mine[slot]);
      r.kind = RebindResult::Swapped;
      r.other = other.action;
      r.message = keyLabel(key) + " WAS " + other.label + ": " + other.label + " NOW " + keyLabel(mine[slot]);
    }
  }
  store.setString(slotKey(a, slot), key);
  if (r.kind != RebindResult::Swapped) {
    r.kind = RebindResult::Bound;
    r.message = std::string(a.label) + ": " + keyLabel(key);
  }
  return r;
}

void resetKeyBindings(engine::Store& store) {
  engine::StoreBatch batch(store);
  // Deleting the entries lets boundKeys() fall back to the table, where writing empty strings
  // would leave the slots free.
  for (const KeyAction& a : keyActions())
    for (int i = 0; i < 2; ++i) store.deleteKey(slotKey(a, i));
}

std::string keyLabel(std::string_view key) {
  if (key.empty()) return "-";
  if (key == "left") return "\u2190";
  if (key == "right") return "\u2192";
  if (key == "up") return "\u2191";
  if (key == "down") return "\u2193";
  if (key == "escape") return "ESC";
  std::string out(key);
  // toupper needs a value in the unsigned char range; a plain char could be negative.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
  return out;
}

}  // namespace game
