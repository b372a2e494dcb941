#pragma once
// The drive's key bindings: which keys do what, stored per action so a player can change
// them in the options (two keys an action, "Key<Action>" and "Key<Action>2"; an empty
// value is a slot left free, a missing one its default). The game reads actions, not
// keys (engine/input/input.h): applyKeyBindings() hands the stored keys, and the game
// controller's fixed buttons, to the input.
//
// A few keys are the menus' and the window's own and cannot be bound: Escape (it cancels
// a rebinding and steps back in menus; it also always pauses), Return (presses a focused
// button, continues on the crash screen), F8 (the ads test panel), F11 (full screen) and
// F12 (the screenshot key).
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
class Store;
}  // namespace engine

namespace game {

struct KeyAction {
  const char* action;  // the input action ("gas")
  const char* label;   // the options row and the hint ("GAS")
  const char* store;   // the stored key of the first slot ("KeyGas"; the second adds "2")
  std::array<const char*, 2> defaults;
  std::vector<const char*> fixed;  // keys that always do it (the pad's buttons, Escape)
};

// Every bindable action, in the options' order.
const std::vector<KeyAction>& keyActions();
const KeyAction* findKeyAction(std::string_view action);

using KeySlots = std::array<std::string, 2>;
KeySlots boundKeys(const engine::Store& store, const KeyAction& a);

// The stored bindings (and the fixed keys) into the engine's input actions; also the
// actions that cannot be rebound ("continue": Return, Space, a pad's A).
void applyKeyBindings(engine::Engine& engine);

// Whether a key may be bound at all (not a menu or window key, not a pad button).
bool bindableKey(std::string_view key);

struct RebindResult {
  enum Kind { Bound, Swapped, Refused } kind = Refused;
  std::string other;  // Swapped: the action whose key it was (it gets this slot's old key)
  std::string message;
};
// Binds `key` to slot 0 or 1 of the action. A key another action already has is swapped:
// that action takes this slot's old key. Keys bindableKey() rejects are refused.
RebindResult rebindKey(engine::Store& store, const KeyAction& a, int slot, const std::string& key);
// Every action back to its defaults.
void resetKeyBindings(engine::Store& store);

// A key as the player reads it: "W", "SPACE", an arrow; "-" for a free slot.
std::string keyLabel(std::string_view key);

}  // namespace game
