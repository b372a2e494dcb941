#pragma once
// The player car. It does not steer with wheels and tyres: each frame it finds where it
// is on the current road piece's driving line, turns its nose toward the line, moves on
// at its speed and sideways with the steering, and is pushed back at the road's edge.
// The drivetrain (gears, revolutions, sounds, speed) and the motion share one frame step
// because their order matters (the speed moves the car before it is changed).
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/math/math.h"
#include "engine/path/path_curve.h"

namespace engine {
class AudioSource;
class Camera;
}  // namespace engine

namespace game {

class RadioHudControls;
class RoadEngine;
class shakeControl;

class PathFollover : public engine::Behaviour {
 public:
  // Drivetrain, per car (scene data).
  float MaxSpeed = 200.f;                 // km/h
  int GearCount = 5;                      // forward gears, at least 2
  std::vector<float> GearSpeedTopLimits;  // runtime: GearCount - 1 shift speeds, km/h
  int currentGear = 0;
  float EngineTorq = 20.f;  // km/h per second at full throttle in gear 0
  float Yigilma = 2.f;      // coasting drag in gear 0, km/h per second
  float BrakeForce = 40.f;  // km/h per second at full brake
  float MinSpeed = 10.f;    // runtime floor; any value but 10 means cruise control is on
  float Speed = 0.f;        // km/h
  float SpeedMS = 0.f;      // runtime, m/s, taken once per frame
  float MotorInput = 0.f;   // 0 or 1
  float brakeInput = 0.f;   // 0 or -1
  float MinEngineRpm = 800.f;
  float MaxEngineRpm = 7000.f;
  float EngineRpm = 800.f;
  float GearShiftTime = 0.3f;  // seconds of game time
  engine::Ref<engine::AudioSource> engineSoundTurbo;
  engine::Ref<engine::AudioSource> engineSoundCabin;
  engine::Ref<engine::AudioSource> WindSound;
  engine::Ref<engine::AudioSource> GearSound;
  engine::Ref<engine::AudioSource> ImpactSound;
  float maxWindSound = 1.f;
  float CabinSoundStartSpeed = 60.f;
  int qual = 0;  // runtime: stored "Qual"; 0 switches the field-of-view effect off

  // Motion.
  engine::ControlPoints myPath;  // the driving line being followed; empty at start
  float percent = 0.f;           // runtime: position along myPath
  float YOffset = 0.5f;          // highest the car may ride above the line, metres
  engine::Ref<RoadEngine> rengine;
  float steerInput = 0.f;   // -1 left .. +1 right
  bool SteerCover = false;  // pushed back from the road edge: the controls keep off
  float KacmaYonu = 0.f;    // push-back direction, -1 or +1
  engine::Ref<engine::SceneObject> VerticalRotator;
  float VerticalRotatorLimit = 0.f;  // degrees
  engine::Ref<engine::SceneObject> HorRotator;
  float HorRotatorLimit = 0.f;              // degrees
  engine::Ref<engine::SceneObject> Farlar;  // the headlight-flash lights; found by name when unset

  // Drivetrain steps.
  void CalculateGearLimits();
  void GearBox();
  engine::Routine GearTimer();
  void Engine();
  void SpeedCalculator();
  void BrakeSystem();

  // Motion steps.
  float FindClosestEnemy();
  void RoadLimiter();
  void CamEffecter();
  void Flashing();
  engine::Routine flashKapat();

  void onStart() override;
  void onFrame() override;
  void onCollision(const engine::Contact& contact) override;

  // Run-time state, read by tests and the HUD.
  bool changingGear() const { return changinggear; }
  bool isCrashing() const { return crashing; }
  bool isFlashing() const { return flash; }
  int laneCount() const { return laner; }
  float roadLimit() const { return roadlimit; }
  float enginePitch() const { return soundPitcher; }
  float engineVolume() const { return soundVol; }
  float cabinPitch() const { return CabinSoundPithcer; }
  float cabinVolume() const { return CabinSoundLevel; }
  float windVolume() const { return WindSoundLevel; }

 private:
  void followFirstPiece();
  void handOver();
  void recentre();
  void applyCabinMotion(float dt);
  void headlightFlash();
  void scrape(float direction);
  void switchCruiseOff();
  void crashFollowUp();
  RadioHudControls* hud();
  shakeControl* shaker();

  bool changinggear = false;
  float soundPitcher = 0.f;
  float CabinSoundPithcer = 0.f;
  float soundVol = 0.f;
  float CabinSoundLevel = 0.f;
  float WindSoundLevel = 0.f;

  int laner = 0;
  float roadlimit = 0.f;
  engine::vec3 RoadCenter{0.f};
  engine::Ref<engine::SceneObject> DistanceCalculator;
  float VerticalRotatorVal = 0.f;
  float HorRotatorVal = 0.f;
  bool flash = false;
  bool crashing = false;
  float crashWait_ = 0.f;                           // seconds before the crash screen comes, sound or not
  static constexpr float kCrashWaitFallback = 1.f;  // without an impact clip
  engine::Ref<engine::Camera> Cam;
  float camFOV = 60.f;

  std::vector<engine::vec3> points_;   // myPath's control points as last read
  engine::Ref<RadioHudControls> hud_;  // on "Canvas", looked up when first needed
  engine::Ref<shakeControl> shaker_;
};

}  // namespace game
