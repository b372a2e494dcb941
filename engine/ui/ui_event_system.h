#pragma once
// Turns the frame's touches and mouse into pointer events on the UI. Each touch is its
// own pointer, so one finger can hold a pedal while another steers; the mouse is
// pointer -1 and is only read while there are no touches.
#include <map>
#include <set>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/tracked.h"
#include "engine/math/math.h"
#include "engine/ui/ui_pointer.h"

namespace engine {

class Engine;
class SceneObject;
class UiGraphic;

class UiEventSystem : public EngineSystem {
 public:
  static constexpr SystemOrder kOrder = SystemOrder::UiEvents;
  explicit UiEventSystem(Engine& engine) : engine_(engine) {}
  static UiEventSystem& of(Engine& engine);  // finds or adds

  void beforeFrame(Engine& engine) override;
  void sceneUnloading(Engine&) override {
    pointers_.clear();
    ignoredTouches_.clear();
    pressOnUi_.clear();
  }

  // Graphics that take presses at a screen point, topmost first.
  std::vector<UiGraphic*> raycast(vec2 screen) const;
  bool isOverUi(vec2 screen) const { return !raycast(screen).empty(); }
  // The object that gets a press at a screen point: the topmost graphic's, or its
  // nearest ancestor with an active pointer handler; null when nothing handles it.
  SceneObject* targetAt(vec2 screen) const;

  // Pointers fed directly (what beforeFrame does with the input; also handy in tests).
  void pointerDown(int id, vec2 screen);
  void pointerMove(int id, vec2 screen);
  void pointerUp(int id, vec2 screen, bool cancelled = false);
  void pressAt(vec2 screen, int id = -1) {  // down and up at one point: a tap
    pointerDown(id, screen);
    pointerUp(id, screen);
  }
  bool pointerPressed(int id) const { return pointers_.count(id) > 0; }

  // Whether the latest press of a pointer landed on the interface (a graphic that takes
  // presses, an open dialog's backdrop included). It holds after the release until the
  // pointer's next press, so a tap that began and ended between two frames is known too.
  // A press on the interface belongs to the interface: scenes ask this before letting a
  // press reach the 3D world under it (paint swatches, the orbit camera).
  bool pressOnUi(int id) const;
  // The same for the input's primary pointer (the first touch, else the mouse).
  bool primaryPressOnUi() const;
  SceneObject* pressedTarget(int id) const;

 private:
  struct Pointer {
    Ref<SceneObject> target;  // empty when the press landed on nothing that handles it
    vec2 pressPosition{0.f};
    vec2 position{0.f};
  };
  enum class Kind { Down, Drag, Up, Click };
  void dispatch(SceneObject* target, Kind kind, const PointerEvent& e);

  Engine& engine_;
  std::map<int, Pointer> pointers_;
  std::set<int> ignoredTouches_;  // already down when first seen: never press
  std::map<int, bool> pressOnUi_;
};

}  // namespace engine
