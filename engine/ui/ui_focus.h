#pragma once
// Keyboard and pad focus for menus. While a focus scope is shown (an open dialog, else
// the latest shown UiFocusScope) one of its buttons holds the focus, drawn as a ring:
// the arrow keys (or a pad's d-pad) move it to the nearest button in that direction,
// Return or Space (or a pad's A) presses it, and Escape (or a pad's B) presses the
// scope's back button. Only buttons that take presses right now are reached: nothing
// behind an open dialog, nothing greyed out or hidden. With no scope shown (a HUD while
// driving) the system leaves the keys alone, so the arrows keep steering.
//
// Trace: "focus <name>" when the focus moves, "focus press <name>" when Return presses
// the focused button, "focus back <name>" when Escape presses the back button.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/engine_system.h"
#include "engine/core/tracked.h"
#include "engine/math/math.h"

namespace engine {

class Engine;
class UiSelectable;

// A panel whose buttons take focus while it is shown (a pause menu, a whole garage
// canvas). Dialogs made with UiModal::make are scopes without it.
class UiFocusScope : public Behaviour {
 public:
  uint64_t openedAt() const { return openedAt_; }
  void onEnabled() override;

 private:
  uint64_t openedAt_ = 0;
};

// The button that holds the focus when its scope opens (RACE, START, RESUME).
class UiMainAction : public Behaviour {};
// The button Escape presses while its scope is on top (a dialog's CLOSE or BACK).
class UiBackAction : public Behaviour {};
// A dialog that takes the next key itself (a key-binding prompt): while it is the top
// scope, the keys pressed in a frame are handed to onKey (in name order, until it closes)
// and used up, the arrows, Return and Escape too, so nothing behind it hears them.
class UiKeyCapture : public Behaviour {
 public:
  std::function<void(const std::string& key)> onKey;
};

enum class FocusMove { Left, Right, Up, Down };

class UiFocusSystem : public EngineSystem {
 public:
  static constexpr SystemOrder kOrder = SystemOrder::UiEvents;
  explicit UiFocusSystem(Engine& engine) : engine_(engine) {}
  static UiFocusSystem& of(Engine& engine);  // finds or adds

  void beforeFrame(Engine& engine) override;
  void afterLate(Engine& engine) override;
  void sceneUnloading(Engine&) override;

  // The object whose subtree takes focus now, or null.
  SceneObject* scope() const;
  // Buttons and toggles in the scope that take presses now (their centre reaches them).
  std::vector<UiSelectable*> candidates() const;
  // The focused control, or null when no scope is shown.
  UiSelectable* focused() const { return focused_.get(); }

  // What the keys do, also callable directly (tests). Each returns whether it did anything.
  bool move(FocusMove direction);
  bool pressFocused();
  bool back();
  // Brings the focus up to date with what is shown (beforeFrame does it first).
  void refresh();

  // The candidate a move goes to from `from` (screen rects' centres): the nearest one in
  // that direction, a sideways offset counting twice the distance along it.
  static std::optional<size_t> nearestIn(FocusMove direction, vec2 from, const std::vector<vec2>& to);

 private:
  struct ScopeState {
    uint64_t opened = 0;
    Ref<SceneObject> focus;
    bool moved = false;  // the player moved the focus since the scope opened
  };
  void setFocus(UiSelectable* s, bool traceIt);
  SceneObject* mainAction() const;  // the scope's main action, shown, even when greyed
  void placeRing();

  Engine& engine_;
  Ref<UiSelectable> focused_;
  Ref<SceneObject> scope_;
  std::map<const SceneObject*, ScopeState> scopes_;
  Ref<SceneObject> ring_;
};

}  // namespace engine
