#pragma once
// Placement of a scene object: local position, rotation and scale relative to its
// parent, with world-space views computed through the parent chain on demand.
#include <cstdint>
#include <optional>

#include "engine/math/math.h"

namespace engine {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}

  SceneObject& object() const { return owner_; }
  Transform* parent() const;

  // Local placement.
  const vec3& localPosition() const { return localPosition_; }
  void setLocalPosition(const vec3& p) {
    localPosition_ = p;
    touch();
  }
  const quat& localRotation() const { return localRotation_; }
  void setLocalRotation(const quat& q);
  // Euler angles as last set (so a value set is read back unchanged), else derived.
  vec3 localEuler() const;
  void setLocalEuler(const vec3& degrees);
  const vec3& localScale() const { return localScale_; }
  void setLocalScale(const vec3& s) {
    localScale_ = s;
    touch();
  }

  // World placement.
  vec3 position() const;
  void setPosition(const vec3& p);
  quat rotation() const;
  void setRotation(const quat& q);
  vec3 euler() const { return quatToEuler(rotation()); }
  void setEuler(const vec3& degrees) { setRotation(eulerToQuat(degrees)); }
  vec3 lossyScale() const;
  void translate(const vec3& worldDelta) { setPosition(position() + worldDelta); }

  vec3 forward() const { return rotation() * kWorldForward; }
  vec3 right() const { return rotation() * kWorldRight; }
  vec3 up() const { return rotation() * kWorldUp; }
  void setForward(const vec3& f) { setRotation(lookRotation(f, kWorldUp)); }

  // Turn so that forward points at target, with up as close to worldUp as possible.
  void lookAt(const vec3& target, const vec3& worldUp = kWorldUp);

  vec3 transformPoint(const vec3& local) const;      // local -> world
  vec3 transformDirection(const vec3& local) const;  // rotation only
  vec3 inverseTransformPoint(const vec3& world) const;
  vec3 inverseTransformDirection(const vec3& world) const;
  glm::mat4 localToWorld() const;
  glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }

  // Moves on whenever any transform anywhere changes (or is destroyed), so a cache of
  // world positions is valid exactly while the epoch it was read at is current.
  static uint64_t epoch() { return epoch_; }
  static void touch() { ++epoch_; }
  ~Transform() { touch(); }

 private:
  SceneObject& owner_;
  vec3 localPosition_{0.f};
  quat localRotation_{1.f, 0.f, 0.f, 0.f};
  vec3 localScale_{1.f};
  std::optional<vec3> eulerHint_;
  static inline uint64_t epoch_ = 0;
};

}  // namespace engine
