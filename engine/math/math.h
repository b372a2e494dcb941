#pragma once
// Vector maths on glm plus the few idioms the game uses everywhere. The world is
// left-handed like the road data: +X right, +Y up, +Z forward; Euler angles are degrees,
// applied Z first, then X, then Y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

inline constexpr vec3 kWorldUp{0.f, 1.f, 0.f};
inline constexpr vec3 kWorldForward{0.f, 0.f, 1.f};
inline constexpr vec3 kWorldRight{1.f, 0.f, 0.f};

inline float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// Step toward target by at most maxDelta; lands exactly on target.
inline float moveToward(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

inline vec3 moveToward(const vec3& current, const vec3& target, float maxDelta) {
  vec3 d = target - current;
  float len = glm::length(d);
  if (len <= maxDelta || len == 0.f) return target;
  return current + d / len * maxDelta;
}

// Fraction-of-the-difference smoothing: current + (target - current) * clamp01(k).
inline float approach(float current, float target, float k) { return current + (target - current) * clamp01(k); }
inline vec3 approach(const vec3& current, const vec3& target, float k) {
  return current + (target - current) * clamp01(k);
}

// Critically damped smoothing toward target (velocity kept by the caller).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed = INFINITY);
vec3 smoothDamp(const vec3& current, const vec3& target, vec3& velocity, float smoothTime, float dt,
                float maxSpeed = INFINITY);

// Normalised vector, or zero when the length is at most 1e-5.
inline vec3 safeNormalize(const vec3& v) {
  float len = glm::length(v);
  return len > 1e-5f ? v / len : vec3(0.f);
}

quat eulerToQuat(const vec3& degrees);
vec3 quatToEuler(const quat& q);  // each angle in [0, 360)
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
quat lookRotation(const vec3& forward, const vec3& up = kWorldUp);
float deltaAngle(float from, float to);  // shortest signed difference in degrees
// Unsigned angle between two directions, degrees (0 when either is zero).
float angleBetween(const vec2& a, const vec2& b);
float angleBetween(const vec3& a, const vec3& b);

inline bool approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8.f);
}

}  // namespace engine
