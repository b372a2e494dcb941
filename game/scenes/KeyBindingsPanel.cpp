/*
 * Builds the dialog that lists each action's two keys and runs a rebinding from the button press
 * to the stored key. A key button calls Wait(), which remembers the slot and opens the prompt; the
 * prompt's key capture passes the next key to Take(), which rebinds, updates the input and redraws
 * the labels. The index in waiting_ links the two steps, and an index past the end of Slots means
 * that nothing is waiting. Both dialogs are built once, hidden, and then only shown and hidden.
 */
#include "game/scenes/KeyBindingsPanel.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/scenes/KeyBindings.h"
#include "game/scenes/UiBuild.h"

namespace game {

using engine::SceneObject;
using engine::vec2;
using engine::vec4;

void KeyBindingsPanel::Open() {
  object().setActive(true);
  if (auto* s = Status.get()) s->text = "PRESS A KEY BUTTON, THEN THE NEW KEY";
  refresh();
  engine().trace("keys", "open");
}

// The prompt goes too, so no slot is left waiting behind a closed panel.
void KeyBindingsPanel::Close() {
  closePrompt();
  object().setActive(false);
  engine().trace("keys", "closed");
}

void KeyBindingsPanel::Defaults() {
  // The store comes first: applyKeyBindings() and refresh() both read the bindings back from it.
  resetKeyBindings(store());
  applyKeyBindings(engine());
  if (auto* s = Status.get()) s->text = "EVERY KEY BACK TO ITS DEFAULT";
  refresh();
  engine().trace("keys", "defaults");
}

void KeyBindingsPanel::Wait(size_t index) {
  if (index >= Slots.size()) return;
  const KeyAction* a = findKeyAction(Slots[index].action);
  if (!a) return;
  waiting_ = index;
  if (auto* t = PromptText.get())
    t->text = std::string("PRESS THE NEW KEY FOR ") + a->label + (Slots[index].slot ? " (SECOND KEY)" : "");
  if (SceneObject* p = Prompt.get()) p->setActive(true);
  engine().trace("keys", "wait " + Slots[index].action + " " + std::to_string(Slots[index].slot));
}

void KeyBindingsPanel::Take(const std::string& key) {
  if (waiting_ >= Slots.size()) return;
  // These two leave the binding alone. Other keys that cannot be bound, such as "return", go on to
  // rebindKey(), whose refusal then shows in the status line.
  if (key == "escape" || key == "pad b") {
    Cancel();
    return;
  }
  const Slot& slot = Slots[waiting_];
  const KeyAction* a = findKeyAction(slot.action);
  if (!a) return;
  const RebindResult r = rebindKey(store(), *a, slot.slot, key);
  if (auto* s = Status.get()) s->text = r.message;
  switch (r.kind) {
    case RebindResult::Bound:
      engine().trace("keys", "bound " + slot.action + " " + std::to_string(slot.slot) + " " + key);
      break;
    case RebindResult::Swapped: engine().trace("keys", "swapped " + slot.action + " " + r.other + " " + key); break;
    case RebindResult::Refused: engine().trace("keys", "refused " + key); break;
  }
  // Done after a refusal as well, where the store is unchanged and this only sets the same keys
  // again. The redraw that follows covers all rows because a swap changes a second label, perhaps
  // in another row.
  applyKeyBindings(engine());
  refresh();
  closePrompt();
}

void KeyBindingsPanel::Cancel() {
  if (auto* s = Status.get()) s->text = "NOT CHANGED";
  closePrompt();
  engine().trace("keys", "cancelled");
}

void KeyBindingsPanel::closePrompt() {
  if (SceneObject* p = Prompt.get()) p->setActive(false);
  // One past the last slot: Take() returns at once on it, so a key that arrives late changes
  // nothing.
  waiting_ = Slots.size();
}

void KeyBindingsPanel::refresh() {
  for (Slot& s : Slots)
    if (engine::UiText* t = s.label.get())
      if (const KeyAction* a = findKeyAction(s.action)) t->text = keyLabel(boundKeys(store(), *a)[s.slot]);
}

namespace {

const vec4 kPanel(0.05f, 0.07f, 0.1f, 0.96f);
const vec4 kKey(0.22f, 0.25f, 0.3f, 0.95f);
const vec4 kDim(0.65f, 0.7f, 0.8f, 1.f);

// The fixed keys of a row as the player reads them ("PAD X", "ESC  PAD START").
std::string fixedText(const KeyAction& a) {
  std::string out;
  for (const char* k : a.fixed) {
    std::string_view key(k);
    // substr(4) drops the "pad " prefix. For gas, "pad dpup" becomes "PAD DPUP", then PAD with an
    // up arrow by the table below, and the finished line ends with two spaces and RT.
    std::string label = engine::Input::isPadKey(key) ? "PAD " + keyLabel(key.substr(4)) : keyLabel(key);
    for (const auto& [from, to] : {std::pair{"PAD DPLEFT", "PAD \u2190"}, std::pair{"PAD DPRIGHT", "PAD \u2192"},
                                   std::pair{"PAD DPUP", "PAD \u2191"}, std::pair{"PAD DPDOWN", "PAD \u2193"},
                                   std::pair{"PAD LEFTSHOULDER", "PAD LB"}, std::pair{"PAD RIGHTSHOULDER", "PAD RB"}})
      if (label == from) label = to;
    out += (out.empty() ? "" : "  ") + label;
  }
  if (std::string_view(a.action) == "steer left" || std::string_view(a.action) == "steer right") out += "  STICK";
  if (std::string_view(a.action) == "gas") out += "  RT";
  if (std::string_view(a.action) == "brake") out += "  LT";
  // No separator here: the look actions have no fixed keys, so the text is still empty.
  if (std::string_view(a.action).starts_with("look")) out += "RIGHT STICK";
  return out;
}

engine::UiText& leftText(SceneObject& parent, const std::string& name, vec2 pos, vec2 size, const std::string& value,
                         float fontSize, vec4 colour) {
  // The anchor is the parent's top left corner and the pivot the text's own, so pos says where the
  // text's top left corner goes and a negative y runs down the panel.
  auto& t = ui::text(parent, name, vec2(0.f, 1.f), pos, size, value, fontSize, colour, engine::TextAlign::MiddleLeft);
  t.object().get<engine::UiRect>()->pivot = vec2(0.f, 1.f);
  return t;
}

}  // namespace

void addKeyBindingsRow(SceneObject& optionsPanel, SceneObject& canvas, float y) {
  constexpr float kRow = 42.f;
  const std::vector<KeyAction>& actions = keyActions();
  // This adds 150 above the rows, 42 a row and 80 below them: 11 actions make 150 + 462 + 80 =
  // 692.
  const float height = 150.f + kRow * static_cast<float>(actions.size()) + 80.f;
  auto& panelImage = ui::panel(canvas, "KeyBindings", vec2(0.5f), vec2(0.f), vec2(780.f, height), kPanel);
  SceneObject& p = panelImage.object();
  auto& keys = p.add<KeyBindingsPanel>();
  ui::text(p, "Title", vec2(0.5f, 1.f), vec2(0.f, -12.f), vec2(700.f, 44.f), "KEY BINDINGS", 32.f)
      .object()
      .get<engine::UiRect>()
      ->pivot = vec2(0.5f, 1.f);
  auto& status = ui::text(p, "Status", vec2(0.5f, 1.f), vec2(0.f, -58.f), vec2(740.f, 30.f), "", 17.f,
                          vec4(1.f, 0.85f, 0.4f, 1.f));
  status.object().get<engine::UiRect>()->pivot = vec2(0.5f, 1.f);
  keys.Status.reset(&status);
  leftText(p, "KeysHeading", vec2(250.f, -95.f), vec2(300.f, 26.f), "KEYS", 15.f, kDim);
  leftText(p, "FixedHeading", vec2(570.f, -95.f), vec2(200.f, 26.f), "ALWAYS", 15.f, kDim);

  for (size_t i = 0; i < actions.size(); ++i) {
    const KeyAction& a = actions[i];
    const float rowY = -125.f - kRow * static_cast<float>(i);
    const std::string base = std::string(a.store);
    leftText(p, base + "Label", vec2(30.f, rowY), vec2(210.f, 36.f), a.label, 19.f, vec4(0.85f, 0.9f, 1.f, 1.f));
    for (int slot = 0; slot < 2; ++slot) {
      // The number of slots so far is the place this one is about to take. The callback copies it
      // but holds keys by reference, so the component has to outlive its buttons.
      const size_t index = keys.Slots.size();
      auto& b = ui::button(
          p, base + (slot ? "2" : ""), vec2(0.f, 1.f), vec2(250.f + 155.f * static_cast<float>(slot), rowY),
          vec2(145.f, 36.f), "", kKey, [&keys, index] { keys.Wait(index); }, 19.f);
      b.object().get<engine::UiRect>()->pivot = vec2(0.f, 1.f);
      if (index == 0) b.object().add<engine::UiMainAction>();  // the keys start at the top row
      keys.Slots.push_back({a.action, slot, {}});
      // Relies on ui::button() putting its text in the first child. The text starts empty and is
      // filled by refresh() when the panel opens.
      keys.Slots.back().label.reset(b.object().child(0)->get<engine::UiText>());
    }
    leftText(p, base + "Fixed", vec2(570.f, rowY), vec2(200.f, 36.f), fixedText(a), 15.f, kDim);
  }
  ui::button(
      p, "Defaults", vec2(0.5f, 0.f), vec2(-130.f, 22.f), vec2(220.f, 56.f), "DEFAULTS", kKey,
      [&keys] { keys.Defaults(); }, 20.f);
  ui::button(p, "Done", vec2(0.5f, 0.f), vec2(130.f, 22.f), vec2(220.f, 56.f), "DONE", vec4(0.15f, 0.6f, 0.25f, 0.95f),
             [&keys] { keys.Close(); })
      .object()
      .add<engine::UiBackAction>();

  // The question while it waits for a key: a dialog of its own that takes the next key.
  auto& prompt =
      ui::panel(canvas, "KeyPrompt", vec2(0.5f), vec2(0.f), vec2(620.f, 190.f), vec4(0.1f, 0.12f, 0.18f, 1.f));
  // The prompt is a sibling of the panel, not a child, so hiding the panel does not hide it;
  // Close() does that through closePrompt().
  SceneObject& q = prompt.object();
  auto& question = ui::text(q, "Question", vec2(0.5f, 1.f), vec2(0.f, -25.f), vec2(580.f, 40.f), "", 22.f);
  question.object().get<engine::UiRect>()->pivot = vec2(0.5f, 1.f);
  ui::text(q, "Escape", vec2(0.5f, 1.f), vec2(0.f, -70.f), vec2(580.f, 30.f), "ESC OR PAD B: LEAVE IT AS IT WAS", 16.f,
           kDim)
      .object()
      .get<engine::UiRect>()
      ->pivot = vec2(0.5f, 1.f);
  ui::button(
      q, "Cancel", vec2(0.5f, 0.f), vec2(0.f, 20.f), vec2(200.f, 50.f), "CANCEL", vec4(0.75f, 0.15f, 0.12f, 0.95f),
      [&keys] { keys.Cancel(); }, 20.f);
  q.add<engine::UiKeyCapture>().onKey = [&keys](const std::string& key) { keys.Take(key); };
  keys.Prompt.reset(&q);
  keys.PromptText.reset(&question);

  engine::UiModal::make(p);
  engine::UiModal::make(q);
  q.setActive(false);
  p.setActive(false);

  // The options panel's row that opens it.
  leftText(optionsPanel, "ControlsLabel", vec2(30.f, y), vec2(180.f, 50.f), "CONTROLS", 22.f,
           vec4(0.8f, 0.85f, 0.95f, 1.f));
  ui::button(
      optionsPanel, "KeyBindingsButton", vec2(0.f, 1.f), vec2(210.f, y), vec2(310.f, 50.f), "KEY BINDINGS",
      vec4(0.25f, 0.27f, 0.3f, 0.95f), [&keys] { keys.Open(); }, 20.f)
      .object()
      .get<engine::UiRect>()
      ->pivot = vec2(0.f, 1.f);
}

}  // namespace game
