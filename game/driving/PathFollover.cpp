#include "game/driving/PathFollover.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/input/rumble.h"
#include "engine/log/log.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/store/store.h"
#include "game/core/ObjectNames.h"
#include "game/core/StoreKeys.h"
#include "game/driving/GetPath.h"
#include "game/driving/RadioHudControls.h"
#include "game/driving/RoadEngine.h"
#include "game/driving/TrafficDriver.h"
#include "game/driving/shakeControl.h"

namespace game {

using engine::clamp01;
using engine::vec3;

// ---- start ---------------------------------------------------------------------------

void PathFollover::onStart() {
  DistanceCalculator = &object().createChild("Distancer");
  // The scene hands over the road and the lights; a scene that doesn't has them found.
  if (!rengine)
    if (engine::SceneObject* r = engine().find(names::RoadEngine)) rengine = r->get<RoadEngine>();
  if (!Farlar) Farlar = engine().find(names::Farlar, true);
  if (Farlar) Farlar->setActive(false);
  MinSpeed = 10.f;
  qual = store().getInt(keys::Qual);
  CalculateGearLimits();
}

// ---- drivetrain ----------------------------------------------------------------------

void PathFollover::CalculateGearLimits() {
  GearSpeedTopLimits.clear();
  const int n = GearCount;
  if (n < 2) return;
  const float total = static_cast<float>(n * (n + 1) / 2);
  float sum = 0.f;
  for (int i = 0; i < n - 1; ++i) {
    sum += MaxSpeed * static_cast<float>(i + 1) / total;
    GearSpeedTopLimits.push_back(sum);
  }
  // The formula's first gear would be far too long on a two-gear car.
  if (n == 2) GearSpeedTopLimits[0] = 5.f;
}

void PathFollover::GearBox() {
  const int shifts = static_cast<int>(GearSpeedTopLimits.size());
  if (currentGear < GearCount - 1 && currentGear < shifts &&
      Speed > GearSpeedTopLimits[static_cast<size_t>(currentGear)]) {
    changinggear = true;
    ++currentGear;
    startRoutine(GearTimer());
  }
  if (currentGear >= 1 && currentGear - 1 < shifts &&
      Speed < GearSpeedTopLimits[static_cast<size_t>(currentGear - 1)]) {
    changinggear = true;
    --currentGear;
    startRoutine(GearTimer());
  }
}

engine::Routine PathFollover::GearTimer() {
  // What is heard: the revs the engine drops from (the sound capture lines the note up by it).
  engine().trace("gear", std::to_string(currentGear + 1) + " " + std::to_string(static_cast<int>(EngineRpm)));
  if (GearSound) GearSound->play();
  co_await engine::waitGameSeconds(GearShiftTime);
  changinggear = false;
}

void PathFollover::Engine() {
  const float dt = clock().dt();
  const auto& lim = GearSpeedTopLimits;
  const int shifts = static_cast<int>(lim.size());

  // Where the speed sits within the current gear's band.
  float p;
  if (shifts == 0) {
    p = Speed / MaxSpeed;
  } else if (currentGear <= 0) {
    p = Speed / lim[0];
  } else if (currentGear < shifts) {
    const float lo = lim[static_cast<size_t>(currentGear - 1)], hi = lim[static_cast<size_t>(currentGear)];
    p = (Speed - lo) / (hi - lo);
  } else {
    const float lo = lim[static_cast<size_t>(shifts - 1)];
    p = (Speed - lo) / (MaxSpeed - lo);
  }

  const float target = changinggear ? MinEngineRpm : MinEngineRpm + p * (MaxEngineRpm - MinEngineRpm);
  EngineRpm += (target - EngineRpm) * clamp01(10.f * dt);

  const float a = 0.35f * EngineRpm / MaxEngineRpm;
  soundPitcher = 0.8f + a + a * MotorInput;
  CabinSoundPithcer = 0.8f + 0.7f * EngineRpm / MaxEngineRpm;

  float v, k;
  if (Speed >= MaxSpeed || changinggear) {
    v = 0.2f;
    k = clamp01(10.f * dt);
  } else {
    v = 0.2f + 0.8f * MotorInput;
    k = clamp01(2.f * dt);
  }
  soundVol += (v - soundVol) * k;

  CabinSoundLevel = 0.6f + 0.4f * Speed / MaxSpeed;
  WindSoundLevel = Speed > CabinSoundStartSpeed
                       ? (Speed - CabinSoundStartSpeed) * maxWindSound / (MaxSpeed - CabinSoundStartSpeed)
                       : 0.f;

  if (WindSound) WindSound->setVolume(WindSoundLevel);
  if (engineSoundTurbo) {
    engineSoundTurbo->setPitch(soundPitcher);
    engineSoundTurbo->setVolume(soundVol);
  }
  if (engineSoundCabin) {
    engineSoundCabin->setPitch(CabinSoundPithcer);
    engineSoundCabin->setVolume(CabinSoundLevel);
  }
}

void PathFollover::SpeedCalculator() {
  const float dt = clock().dt();
  const float gearDiv = static_cast<float>(currentGear + 1);
  if (!changinggear && Speed <= MaxSpeed) Speed += dt * MotorInput * EngineTorq / gearDiv;
  if (Speed <= MinSpeed)
    Speed = MinSpeed;
  else if (!changinggear)
    Speed -= dt * Yigilma / gearDiv;
}

void PathFollover::BrakeSystem() { Speed += clock().dt() * brakeInput * BrakeForce; }

// ---- frame step ----------------------------------------------------------------------

void PathFollover::onFrame() {
  const float dt = clock().dt();
  engine::Transform& t = transform();

  if (myPath.empty()) {
    followFirstPiece();
    headlightFlash();
    crashFollowUp();
    return;
  }

  // The speed of the frame's start moves the car, whatever happens to it below.
  SpeedMS = Speed * 1000.f / 3600.f;
  GearBox();
  Engine();
  BrakeSystem();

  // Never float above the line (a piece that drops away under the car).
  engine::readControlPoints(myPath, points_);
  {
    const vec3 p = engine::pointOnPath(points_, percent);
    vec3 pos = t.position();
    if (pos.y - p.y > YOffset) {
      pos.y = p.y + YOffset;
      t.setPosition(pos);
    }
  }

  if (percent > 0.99f)
    handOver();
  else if (percent > 0.5f && t.position().z > 0.f)
    recentre();

  percent = FindClosestEnemy();  // also re-reads the (possibly new or moved) line
  SpeedCalculator();

  // Heading: ease the nose toward the line's direction.
  {
    const vec3 d =
        engine::safeNormalize(engine::pointOnPath(points_, percent + 0.01f) - engine::pointOnPath(points_, percent));
    vec3 f = t.forward();
    f = f + (d - f) * clamp01(5.f * dt);
    if (glm::length(f) > 1e-5f) t.setForward(f);
  }

  // Move: forward at the frame's speed, sideways with the steering (or the push-back).
  {
    const vec3 forward = t.forward(), right = t.right();
    vec3 lateral = right * steerInput * SpeedMS / 4.5f;
    if (SteerCover) {
      if (std::fabs(steerInput) < 0.75f)
        steerInput += (KacmaYonu - steerInput) * clamp01(10.f * dt);
      else
        SteerCover = false;
      lateral = right * steerInput * 7.f;
    }
    t.setPosition(t.position() + lateral * dt + forward * SpeedMS * dt);
  }

  applyCabinMotion(dt);
  RoadLimiter();
  if (qual != 0) CamEffecter();
  headlightFlash();

  crashFollowUp();
}

void PathFollover::crashFollowUp() {
  if (!crashing) return;
  // The crash screen comes when the impact sound ends, and at the latest when it would
  // have ended: a muted or paused game holds the sound where it is, and "still
  // playing" must not keep the drive going for ever.
  crashWait_ -= clock().unscaledDt();
  if (ImpactSound && ImpactSound->isPlaying() && crashWait_ > 0.f) return;
  crashing = false;
  if (RadioHudControls* h = hud()) h->Crashed();
}

void PathFollover::followFirstPiece() {
  RoadEngine* road = rengine.get();
  if (!road || !road->CurrentRoad) return;
  myPath = road->CurrentRoad->Path;
  laner = road->CurrentRoad->laner;
}

void PathFollover::handOver() {
  RoadEngine* road = rengine.get();
  if (!road) return;
  if (GetPath* next = road->NextRoad.get()) {
    myPath = next->Path;
    laner = next->laner;
  }
  road->ChangeRoad();
}

void PathFollover::recentre() {
  RoadEngine* road = rengine.get();
  if (!road || !road->CurrentRoad) return;
  // Silence the jump: sources on the moved pieces would otherwise click.
  engine::AudioSystem& audio = engine::AudioSystem::of(engine());
  const bool wasPaused = audio.paused();
  audio.setPaused(true);

  if (GetPath* prev = road->PreviousRoad.get()) prev->object().setActive(false);
  engine::SceneObject& current = road->CurrentRoad->object();
  object().setParent(&current, true);
  const vec3 back(0.f, 0.f, -RoadEngine::kPieceLength);
  current.transform().translate(back);
  if (GetPath* next = road->NextRoad.get()) next->object().transform().translate(back);
  object().setParent(nullptr, true);

  audio.setPaused(wasPaused || store().getInt(keys::Mute) == 1);
}

float PathFollover::FindClosestEnemy() {
  engine::readControlPoints(myPath, points_);
  if (points_.empty()) return percent;
  const vec3 pos = transform().position();
  float best = std::numeric_limits<float>::infinity();
  float bestT = 0.f;
  // Single-precision steps on purpose: the last sample lands just short of 1 (101 samples).
  for (float s = 0.f; s < 1.f; s += 0.01f) {
    const vec3 d = engine::pointOnPath(points_, s) - pos;
    const float dist = glm::dot(d, d);
    if (dist < best) {
      best = dist;
      bestT = s;
    }
  }
  return bestT;
}

void PathFollover::applyCabinMotion(float dt) {
  VerticalRotatorVal += (VerticalRotatorLimit * steerInput - VerticalRotatorVal) * clamp01(10.f * dt);
  if (VerticalRotator) VerticalRotator->transform().setLocalEuler(vec3(0.f, VerticalRotatorVal, 0.f));
  HorRotatorVal += (HorRotatorLimit * steerInput * Speed / MaxSpeed - HorRotatorVal) * clamp01(10.f * dt);
  if (HorRotator) HorRotator->transform().setLocalEuler(vec3(0.f, 0.f, HorRotatorVal));
}

// ---- road edge -----------------------------------------------------------------------

void PathFollover::RoadLimiter() {
  if (points_.empty()) return;
  RoadCenter = engine::pointOnPath(points_, percent);
  engine::SceneObject* probe = DistanceCalculator.get();
  if (!probe) return;
  probe->transform().setPosition(RoadCenter);
  probe->transform().setRotation(transform().rotation());
  // In the car's own frame: x > 0 means the line lies to the car's right.
  const float x = probe->transform().localPosition().x;

  roadlimit = laner == 4 ? 6.75f : laner == 3 ? 5.f : 3.f;
  if (-x > roadlimit)
    scrape(-1.f);
  else if (x > roadlimit)
    scrape(1.f);
}

void PathFollover::scrape(float direction) {
  const float pitch = random().range(0.8f, 1.2f);
  if (ImpactSound) ImpactSound->setPitch(pitch);
  KacmaYonu = direction;
  steerInput = 0.f;
  // The first touch of the edge shakes the pad briefly, a low rumble.
  if (!SteerCover) engine::requestRumble(engine(), "scrape", {0.6f, 0.2f, 0.25});
  SteerCover = true;
  Speed -= static_cast<float>(random().range(5, 15));
  if (ImpactSound && !ImpactSound->isPlaying()) ImpactSound->play();
  switchCruiseOff();
}

void PathFollover::switchCruiseOff() {
  if (MinSpeed == 10.f) return;
  if (RadioHudControls* h = hud()) h->CruiseControl();
}

// ---- camera --------------------------------------------------------------------------

void PathFollover::CamEffecter() {
  engine::Camera* cam = Cam.get();
  if (!cam) {
    Cam = engine::Camera::main(engine());
    return;  // the effect starts on the next frame
  }
  const float dt = clock().dt();
  if (MotorInput > 0.f && Speed < MaxSpeed) {
    camFOV = 60.f + 5.f * EngineRpm / MaxEngineRpm;
    cam->fieldOfView += (camFOV - cam->fieldOfView) * clamp01(10.f * dt);
  } else if (brakeInput != 0.f) {
    camFOV = 60.f + 5.f * brakeInput;
    cam->fieldOfView += (camFOV - cam->fieldOfView) * clamp01(dt);
  } else {
    cam->fieldOfView += (60.f - cam->fieldOfView) * clamp01(dt);
  }
}

// ---- headlight flash -----------------------------------------------------------------

void PathFollover::Flashing() {
  flash = true;
  startRoutine(flashKapat());
}

engine::Routine PathFollover::flashKapat() {
  co_await engine::waitGameSeconds(0.2);
  flash = false;
}

void PathFollover::headlightFlash() {
  if (input().action("flash") || flash) {  // the F key unless rebound
    auto hit = engine::PhysicsWorld::of(engine()).raycast(transform().position(), engine::kWorldForward);
    if (!hit) return;
    if (Farlar) Farlar->setActive(true);
    // The car ahead makes way: its driver sits on the topmost object.
    if (TrafficDriver* car = hit->collider->object().root().get<TrafficDriver>()) car->Cekil();
  } else if (Farlar) {
    Farlar->setActive(false);
  }
}

// ---- crashes -------------------------------------------------------------------------

void PathFollover::onCollision(const engine::Contact& contact) {
  if (!contact.other) return;
  // The other side's object is its body's when it has one (a traffic car's collider sits
  // on its body child, its driver on the root that carries the body).
  engine::Body* body = contact.other->attachedBody();
  engine::SceneObject& other = body ? body->object() : contact.other->object();
  if (!other.get<TrafficDriver>() && !other.compareTag(tags::AccidentZone)) return;

  engine::Log::info(other.name());
  if (ImpactSound) ImpactSound->play();
  crashWait_ = kCrashWaitFallback;
  if (ImpactSound && ImpactSound->clip)
    crashWait_ = static_cast<float>(ImpactSound->clip->lengthSeconds) / std::max(ImpactSound->pitch(), 0.5f);
  switchCruiseOff();
  if (shakeControl* s = shaker()) s->ShakeCrash();
  if (!crashing) engine::requestRumble(engine(), "crash", {1.f, 1.f, 0.6});  // both motors, hard
  crashing = true;
  Speed *= 0.5f;
}

// ---- HUD -----------------------------------------------------------------------------

RadioHudControls* PathFollover::hud() {
  if (!hud_)
    if (engine::SceneObject* canvas = engine().find(names::Canvas)) hud_ = canvas->get<RadioHudControls>();
  return hud_.get();
}

shakeControl* PathFollover::shaker() {
  if (!shaker_)
    if (engine::SceneObject* canvas = engine().find(names::Canvas)) shaker_ = canvas->get<shakeControl>();
  return shaker_.get();
}

}  // namespace game
