#pragma once
// The garage's turntable: the stage turns slowly under the displayed car while the player
// browses, carrying the car (and the gadget markers on its anchors) round with it. It
// stands still while the player orbits or zooms by hand and for a moment after, and while
// a panel holds the garage (the camera's Work off). When the garage swings the camera to
// a named view (a car's first view, the lights' front view, the roof's views), which are
// given as the car stands at home, the turntable glides back home and rests there, so the
// view shows the side it names.
#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/math/math.h"

namespace game {

class OrbitCamera;

class Turntable : public engine::Behaviour {
 public:
  engine::Ref<OrbitCamera> camera;
  std::vector<engine::Ref<engine::SceneObject>> turning;  // turned about the world's up axis
  float degreesPerSecond = 8.f;                           // the idle turn
  float homeDegreesPerSecond = 120.f;                     // back home for a named view
  float restAfterHand = 2.5f;                             // seconds still after the player lets go
  float restAtHome = 6.f;                                 // seconds at home after a named view

  float angle() const { return angle_; }  // degrees from home, -180..180

  void onStart() override;
  void onFrame() override;

 private:
  enum class State { Turning, Still, Homing };
  void enter(State s, const char* word);
  void apply();

  State state_ = State::Still;
  float angle_ = 0.f;
  float rest_ = 0.f;
  uint64_t seenSwings_ = 0;
  std::vector<engine::quat> home_;
};

}  // namespace game
