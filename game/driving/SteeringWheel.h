#pragma once
// The on-screen steering wheel: a picture turned by dragging a finger around its centre,
// springing back to straight when let go.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/math/math.h"

namespace engine {
class UiGraphic;
struct PointerEvent;
}  // namespace engine

namespace game {

class SteeringWheel : public engine::Behaviour {
 public:
  engine::Ref<engine::UiGraphic> UI_Element;  // the wheel picture; its rect is the wheel
  float maximumSteeringAngle = 200.f;         // degrees
  float wheelReleasedSpeed = 200.f;           // degrees per second back to straight

  void PressEvent(const engine::PointerEvent& e);
  void DragEvent(const engine::PointerEvent& e);
  void ReleaseEvent(const engine::PointerEvent& e);
  float GetClampedValue() const { return wheelAngle / maximumSteeringAngle; }
  float GetAngle() const { return wheelAngle; }
  bool held() const { return wheelBeingHeld; }

  void onStart() override;
  void onFrame() override;
  void onDestroyed() override;

 private:
  float fingerAngle(engine::vec2 screen) const;

  float wheelAngle = 0.f;      // positive = clockwise = right
  float wheelPrevAngle = 0.f;  // finger angle at the previous pointer event
  engine::vec2 centerPoint{0.f};
  bool wheelBeingHeld = false;
  engine::Ref<engine::SceneObject> listenedOn_;
  int listenerIds_[3] = {0, 0, 0};
};

}  // namespace game
