/*
 * Converts between local and world placement by walking the parent chain on each call; no world
 * value is stored. World setters convert into the parent's space and hand over to the local
 * setters, which call touch() so that the epoch moves on.
 */
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"

namespace engine {

Transform* Transform::parent() const {
  SceneObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

void Transform::setLocalRotation(const quat& q) {
  localRotation_ = glm::normalize(q);
  // The angles last set no longer describe this rotation, so localEuler() must derive them again.
  eulerHint_.reset();
  touch();
}

vec3 Transform::localEuler() const { return eulerHint_ ? *eulerHint_ : quatToEuler(localRotation_); }

void Transform::setLocalEuler(const vec3& degrees) {
  localRotation_ = eulerToQuat(degrees);
  // Kept as given: 370 degrees reads back as 370, which the quaternion alone could not return.
  eulerHint_ = degrees;
  touch();
}

vec3 Transform::position() const {
  const Transform* par = parent();
  return par ? par->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(const vec3& p) {
  const Transform* par = parent();
  setLocalPosition(par ? par->inverseTransformPoint(p) : p);
}

quat Transform::rotation() const {
  quat q = localRotation_;
  for (const Transform* t = parent(); t; t = t->parent()) q = t->localRotation_ * q;
  return q;
}

void Transform::setRotation(const quat& q) {
  const Transform* par = parent();
  // rotation() is the parent's rotation times the local one, so the parent's inverse goes on the
  // left.
  setLocalRotation(par ? glm::inverse(par->rotation()) * q : q);
}

// Multiplies scales axis by axis and ignores rotations, so it is inexact under a turned parent
// with uneven scale.
vec3 Transform::lossyScale() const {
  vec3 s = localScale_;
  for (const Transform* t = parent(); t; t = t->parent()) s *= t->localScale_;
  return s;
}

void Transform::lookAt(const vec3& target, const vec3& worldUp) {
  vec3 d = target - position();
  // A target at our own position gives no direction; the rotation stays as it was.
  if (glm::length(d) < 1e-6f) return;
  setRotation(lookRotation(d, worldUp));
}

vec3 Transform::transformPoint(const vec3& local) const {
  vec3 p = local;
  for (const Transform* t = this; t; t = t->parent()) p = t->localRotation_ * (t->localScale_ * p) + t->localPosition_;
  return p;
}

vec3 Transform::transformDirection(const vec3& local) const { return rotation() * local; }

vec3 Transform::inverseTransformPoint(const vec3& world) const {
  const Transform* par = parent();
  // Undoes the outermost parent first, the reverse of transformPoint. With no parent, position 10,
  // scale 2 and no rotation, world 14 gives (14 - 10) / 2 = 2.
  vec3 p = par ? par->inverseTransformPoint(world) : world;
  // An axis scaled to zero can't be undone; its local coordinate becomes 0 instead of infinity or
  // NaN.
  vec3 inv(localScale_.x != 0.f ? 1.f / localScale_.x : 0.f, localScale_.y != 0.f ? 1.f / localScale_.y : 0.f,
           localScale_.z != 0.f ? 1.f / localScale_.z : 0.f);
  return inv * (glm::inverse(localRotation_) * (p - localPosition_));
}

vec3 Transform::inverseTransformDirection(const vec3& world) const { return glm::inverse(rotation()) * world; }

glm::mat4 Transform::localToWorld() const {
  glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                glm::scale(glm::mat4(1.f), localScale_);
  const Transform* par = parent();
  return par ? par->localToWorld() * m : m;
}

}  // namespace engine
