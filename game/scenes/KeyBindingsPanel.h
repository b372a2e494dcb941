#pragma once
// The key bindings of the options: a CONTROLS row on the options panel opens a dialog
// with one row per action (KeyBindings.h): its two keys as buttons and the fixed keys
// beside them. Pressing a key button (a click, or Return on the focused one) asks for a
// key; the next key pressed is bound there, Escape (or CANCEL, or a pad's B) leaves it
// as it was. A key another action has is swapped with it, a menu key is refused, and a
// line under the title says which. DEFAULTS puts every key back.
//
// Trace: "keys open" / "keys closed"; "keys wait <action> <slot>" while it asks;
// "keys bound <action> <slot> <key>", "keys swapped <action> <other action> <key>",
// "keys refused <key>", "keys cancelled", "keys defaults".
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace engine {
class UiText;
}

namespace game {

class KeyBindingsPanel : public engine::Behaviour {
 public:
  struct Slot {
    std::string action;
    int slot = 0;
    engine::Ref<engine::UiText> label;
  };
  std::vector<Slot> Slots;
  engine::Ref<engine::SceneObject> Prompt;  // the "press a key" dialog
  engine::Ref<engine::UiText> PromptText, Status;

  void Open();
  void Close();
  void Defaults();
  // Asks for the key of Slots[index].
  void Wait(size_t index);
  // The key pressed while asking (also Escape or a pad button).
  void Take(const std::string& key);
  void Cancel();

  void onEnabled() override { refresh(); }

 private:
  void refresh();
  void closePrompt();
  size_t waiting_ = 0;
};

// Adds the CONTROLS row (at y, canvas units from the panel's top) to the options panel,
// and builds the dialog it opens (hidden) under the canvas.
void addKeyBindingsRow(engine::SceneObject& optionsPanel, engine::SceneObject& canvas, float y);

}  // namespace game
