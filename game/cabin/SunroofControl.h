#pragma once
// The garage's roof button: opens or closes the displayed car's sliding sunroof or
// folding hard-top and swings the garage camera to a view of it. The open flag is the
// button's own, not the car's: after a car change the first tap may send the state the
// new car already has.
#include "engine/core/tracked.h"
#include "game/menu/RoofControls.h"

namespace game {

class BMWRoof;
class OrbitCamera;
class SideDoors;
class SunRoof;

class SunroofControl : public RoofControls {
 public:
  engine::Ref<SunRoof> mySunRoof;
  engine::Ref<BMWRoof> bmwroofer;
  engine::Ref<SideDoors> sideDoors;   // a car with neither roof: its hinged doors
  engine::Ref<OrbitCamera> OrbitCam;  // the garage camera; the scene's orbit camera when unset
  bool open = false;

  void Toggle();
  // The garage's displayed car: its sunroof if it has one, else its hard-top, else its
  // side doors.
  void TargetCar(engine::SceneObject* car) override;

 private:
  void swing(float horizontal, float vertical);
};

}  // namespace game
