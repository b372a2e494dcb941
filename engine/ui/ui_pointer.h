#pragma once
// Pointer events. A press goes to the object of the topmost graphic under it, or to its
// nearest ancestor that handles pointers; that object keeps the pointer until release.
// Handlers are behaviours that also derive from UiPointerHandler; for lambdas, add a
// UiEvents to the object.
#include <functional>

#include "engine/core/behaviour.h"
#include "engine/math/math.h"
#include "engine/ui/ui_event.h"

namespace engine {

struct PointerEvent {
  int pointerId = 0;   // touch id, or -1 for the mouse
  vec2 position{0.f};  // screen pixels, origin bottom-left
  vec2 delta{0.f};     // movement since the last event of this pointer
  vec2 pressPosition{0.f};
};

class UiPointerHandler {
 public:
  virtual ~UiPointerHandler() = default;
  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onDrag(const PointerEvent&) {}  // the pointer moved while pressed here
  virtual void onPointerUp(const PointerEvent&) {}
  // Released over the same object it was pressed on (after onPointerUp).
  virtual void onPointerClick(const PointerEvent&) {}
};

// Lambdas for pointer events, e.g. `UiEvents::of(wheel).addDrag([&](const PointerEvent& e) {...})`.
class UiEvents : public Behaviour, public UiPointerHandler {
 public:
  using Listener = std::function<void(const PointerEvent&)>;

  static UiEvents& of(SceneObject& object);  // finds or adds

  int addPointerDown(Listener fn) { return down_.addListener(std::move(fn)); }
  int addDrag(Listener fn) { return drag_.addListener(std::move(fn)); }
  int addPointerUp(Listener fn) { return up_.addListener(std::move(fn)); }
  int addPointerClick(Listener fn) { return click_.addListener(std::move(fn)); }
  // Ids are unique across the four lists.
  bool removeListener(int id);
  void removeAllListeners();

  void onPointerDown(const PointerEvent& e) override { down_.invoke(e); }
  void onDrag(const PointerEvent& e) override { drag_.invoke(e); }
  void onPointerUp(const PointerEvent& e) override { up_.invoke(e); }
  void onPointerClick(const PointerEvent& e) override { click_.invoke(e); }

 private:
  UiEvent<const PointerEvent&> down_, drag_, up_, click_;
};

}  // namespace engine
