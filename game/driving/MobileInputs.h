#pragma once
// The on-screen driving controls: gas and brake pedals and one of three steering methods
// (tilt, on-screen wheel, arrow buttons), plus headlight flash and camera detach (a
// second press puts the camera back). They only write the player car's inputs; the
// buttons call these operations through the UI's press and release events.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/math/math.h"

namespace game {

class PathFollover;
class SteeringWheel;

class MobileInputs : public engine::Behaviour {
 public:
  engine::Ref<PathFollover> Player;  // found by the tag "Player" at start when unset
  engine::Ref<SteeringWheel> mywheel;
  engine::Ref<engine::SceneObject> GasPedal;    // carries ButtonPress and ButtonRelease
  engine::Ref<engine::SceneObject> BrakePedal;  // carries ButtonPress and ButtonRelease
  bool SteerwithWheel = false;
  bool steerAccelerator = false;  // tilt; both false: arrow buttons
  engine::Ref<engine::SceneObject> Arrows;
  engine::Ref<engine::SceneObject> brakeLeftPos;   // brake pedal spot for tilt steering
  engine::Ref<engine::SceneObject> brakeRightPos;  // and for the other two methods
  // Desktop keys (DesktopControls): while keySteering, the arrows method takes keySteer,
  // already ramped, instead of easing toward the arrow buttons' full lock.
  bool keySteering = false;
  float keySteer = 0.f;

  void ChangeSteer(int method);
  void LeftPressed();
  void LeftReleased();
  void RightPressed();
  void RightReleased();
  void GasPressed();
  void GasReleased();
  void BrakePressed();
  void BrakeReleased();
  void SellektorAc();
  void Free();

  void onStart() override;
  void onFrame() override;

 private:
  static void animate(engine::SceneObject* pedal, bool pressed);

  bool pressingLeft = false;
  bool PressingRight = false;
  // Where the camera sat before Free() let it go.
  engine::Ref<engine::SceneObject> seat_;
  engine::vec3 seatPosition_{0.f};
  engine::quat seatRotation_{1.f, 0.f, 0.f, 0.f};
};

}  // namespace game
