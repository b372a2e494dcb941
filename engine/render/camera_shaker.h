#pragma once
// Camera shake. A CameraShaker sits on the camera object and keeps shake instances: a
// sustained one (the game writes its magnitude and roughness every frame, e.g. from the
// car's speed) and one-shots that fade in, fade out and go. After the late steps all
// offsets are summed and put on the object's local pose on top of its rest pose (that is
// what gets drawn); before the next frame steps the rest pose is put back, so game code
// sees (and moves) the unshaken camera and the shake never accumulates. Physics steps,
// which come earlier in the frame, still see the shaken pose. A position or rotation set from
// elsewhere after the shake went on (between frames) becomes the new rest as it is.
//
// Offsets come from smooth gradient noise seeded from the engine's generator: roughness is
// the speed through the noise (wiggles per second), magnitude scales the result, and each
// instance's fade (0..1) scales its magnitude. Scaled time drives it, so a paused game
// (time scale 0) freezes the shake where it is.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/engine_system.h"
#include "engine/core/tracked.h"
#include "engine/math/math.h"
#include "engine/render/noise.h"

namespace engine {

class CameraShaker;

enum class ShakeState { FadingIn, Sustained, FadingOut, Inactive };

class ShakeInstance;

// Names one shake of one shaker across frames, the way a Ref names an object: the slot the
// shake sits in and that slot's generation when it started. A shake that is removed or has
// finished frees its slot and moves the generation on, so an old handle reads as empty,
// even once a new shake has taken the same slot (or the same memory).
class ShakeHandle {
 public:
  ShakeHandle() = default;
  // The shake, or nullptr once it is gone (or its shaker is).
  ShakeInstance* get() const;
  bool valid() const { return get() != nullptr; }
  explicit operator bool() const { return valid(); }
  ShakeInstance* operator->() const { return get(); }
  uint32_t index() const { return index_; }
  uint32_t generation() const { return generation_; }

 private:
  friend class CameraShaker;
  Ref<CameraShaker> shaker_;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;  // slots start at generation 1: an empty handle never resolves
};

class ShakeInstance {
 public:
  ShakeInstance(float magnitude, float roughness, uint64_t seed);

  // Written freely by the game, every frame if it likes.
  float magnitude;
  float roughness;
  vec3 positionInfluence;  // local units of offset per unit of magnitude, per axis
  vec3 rotationInfluence;  // degrees of turn per unit of magnitude, per axis (x pitch, y yaw, z roll)

  float fade() const { return fade_; }
  float currentMagnitude() const { return magnitude * fade_; }
  float currentRoughness() const { return roughness; }
  ShakeState state() const;
  bool oneShot() const { return oneShot_; }
  // A one-shot that has finished fading out (it is removed at once).
  bool finished() const { return oneShot_ && fadingOut_ && fade_ <= 0.f; }

  // Fade to full at the rate of nothing-to-full in seconds (0: at once). A faded-out
  // sustained shake can come back.
  void startFadeIn(float seconds);
  // Fade to nothing at the rate of full-to-nothing in seconds (0: at once). A sustained
  // shake stays in the shaker, inactive, until faded in again or removed.
  void startFadeOut(float seconds);

  // This instance's share of the last applied offset.
  const vec3& positionOffset() const { return positionOffset_; }
  const vec3& rotationOffset() const { return rotationOffset_; }

 private:
  friend class CameraShaker;
  void advance(float dt);

  uint32_t slot_ = 0;  // where the shaker keeps it, for handles
  uint32_t generation_ = 0;

  GradientNoise noise_;
  float phase_[6];  // where each axis starts in the noise, so the axes move independently
  float tick_ = 0.f;
  float fade_ = 0.f;
  float fadeInRate_ = 0.f;  // fade per second; 0 = none going on
  float fadeOutRate_ = 0.f;
  bool fadingIn_ = false;
  bool fadingOut_ = false;
  bool oneShot_ = false;
  float oneShotFadeOut_ = 0.f;
  vec3 positionOffset_{0.f};
  vec3 rotationOffset_{0.f};
};

class CameraShaker : public Behaviour {
 public:
  // Influences given to new instances.
  vec3 defaultPositionInfluence{0.15f};
  vec3 defaultRotationInfluence{1.f};

  // The shaker on this object, added if missing.
  static CameraShaker& of(SceneObject& object);
  // The shaker on the main camera's object, else the one enabled most recently; nullptr
  // when none is running.
  static CameraShaker* of(Engine& e);

  // A sustained shake fading in over fadeInSeconds. The reference is for tuning it right
  // away; to keep it across frames, keep handle() of it.
  ShakeInstance& startShake(float magnitude, float roughness, float fadeInSeconds);
  // A shake that fades in, then straight out again, and is removed when done.
  ShakeInstance& shakeOnce(float magnitude, float roughness, float fadeInSeconds, float fadeOutSeconds);
  void remove(ShakeInstance& instance);
  void remove(const ShakeHandle& handle);

  // A checked handle to one of this shaker's shakes (empty for anyone else's).
  ShakeHandle handle(const ShakeInstance& instance);
  // The shake a handle names, or nullptr: removed, finished, or not this shaker's.
  ShakeInstance* find(const ShakeHandle& handle) const;
  bool isValid(const ShakeHandle& handle) const { return find(handle) != nullptr; }
  // Every instance fades out over seconds (one-shots then go; sustained ones stay inactive).
  void fadeOutAll(float seconds);
  const std::vector<std::unique_ptr<ShakeInstance>>& instances() const { return instances_; }

  // Offsets summed over the instances at the last application.
  const vec3& positionOffset() const { return positionOffset_; }
  const vec3& rotationOffset() const { return rotationOffset_; }
  // The unshaken local pose.
  const vec3& restLocalPosition() const { return restPosition_; }
  const quat& restLocalRotation() const { return restRotation_; }

  void onEnabled() override;
  void onDisabled() override;

  // Called by the shake system: put the rest pose back / advance and apply the shake.
  void restore();
  void apply(float dt);

 private:
  void captureRest();
  void writeRestRotation();
  template <class Pred>
  void removeIf(Pred pred);

  // One slot per shake that handles can name; a freed slot moves to its next generation.
  struct Slot {
    ShakeInstance* instance = nullptr;
    uint32_t generation = 1;
  };

  std::vector<std::unique_ptr<ShakeInstance>> instances_;  // in the order they started
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;  // the last freed is reused first
  vec3 positionOffset_{0.f};
  vec3 rotationOffset_{0.f};
  vec3 restPosition_{0.f};
  quat restRotation_{1.f, 0.f, 0.f, 0.f};
  vec3 restEuler_{0.f};
  bool restEulerHinted_ = false;
  // What we last wrote, to notice someone else moving the camera in between.
  bool shaken_ = false;
  vec3 writtenPosition_{0.f};
  quat writtenRotation_{1.f, 0.f, 0.f, 0.f};
};

// Runs the shakers at the right points of the frame.
class CameraShakeSystem : public EngineSystem {
 public:
  static constexpr SystemOrder kOrder = SystemOrder::CameraShake;
  static CameraShakeSystem& of(Engine& e);
  void beforeFrame(Engine&) override;
  void afterLate(Engine& e) override;

  void add(CameraShaker& s);
  void remove(CameraShaker& s);
  const std::vector<Ref<CameraShaker>>& shakers() const { return shakers_; }  // most recent last

 private:
  std::vector<Ref<CameraShaker>> shakers_;
};

}  // namespace engine
