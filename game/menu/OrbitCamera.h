#pragma once
// The garage camera: drag to orbit the displayed car, pinch to zoom, and owners swing it
// by writing the orbit angles. Every move is smoothed, so the camera glides rather than
// jumps (and glides in from the world origin when the garage opens).
#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/math/math.h"

namespace game {

class OrbitCamera : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> TargetLookAt;
  float Distance = 5.f;
  float DistanceMin = 3.f;
  float DistanceMax = 4.4f;  // forced to 4.4 at start
  float startingDistance = 5.f;
  float desiredDistance = 4.4f;
  float mouseX = 0.f;  // yaw, degrees
  float mouseY = 0.f;  // pitch, degrees
  float X_MouseSensitivity = 0.3f;
  float Y_MouseSensitivity = 0.3f;
  float MouseWheelSensitivity = 0.01f;
  float Y_MinLimit = 0.f;
  float Y_MaxLimit = 60.f;
  float DistanceSmooth = 0.05f;
  float X_Smooth = 0.05f;
  float Y_Smooth = 0.1f;
  float velocityDistance = 0.f;
  float velX = 0.f, velY = 0.f, velZ = 0.f;
  engine::vec3 desiredPosition{0.f};
  engine::vec3 position{0.f};
  bool Zooming = false;
  bool Work = true;
  float startxp = 0.f, startyp = 0.f;

  void Reset();

  // Run time, for what moves under the camera (the garage's turntable): the player had a
  // hand on the view at the last camera step (a drag or a pinch), and how many times an
  // owner has swung the view by writing the angles.
  bool handled() const { return handled_; }
  uint64_t swings() const { return swings_; }

  void onStart() override;
  void onFrame() override;
  void onLateFrame() override;

 private:
  bool handled_ = false;
  uint64_t swings_ = 0;
  float leftX_ = 0.f, leftY_ = 0.f;  // the angles as the last camera step left them
};

}  // namespace game
