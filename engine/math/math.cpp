/*
 * Carries out the smoothing and rotation maths. eulerToQuat and quatToEuler are tied to the same Y
 * * X * Z product, so a new order in one must be matched in the other. smoothDamp keeps its state
 * between steps in the caller's velocity. Zero vectors given to lookRotation or angleBetween get a
 * fixed answer instead of NaN.
 */
#include "engine/math/math.h"

namespace engine {

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
  // The floor keeps omega finite, and stops an infinite maxSpeed times zero from becoming NaN
  // below.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.f / smoothTime;
  float x = omega * dt;
  // Approximates exp(-x): smoothTime 0.5 and dt 0.25 give omega 4, x 1 and e = 1 / 2.715, about
  // 0.368.
  float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float maxChange = maxSpeed * smoothTime;
  change = std::clamp(change, -maxChange, maxChange);
  float to = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = to + (change + temp) * e;
  // Never overshoot the target.
  if ((target - current > 0.f) == (out > target)) {
    out = target;
    velocity = (out - target) / std::max(dt, 1e-6f);
  }
  return out;
}

vec3 smoothDamp(const vec3& current, const vec3& target, vec3& velocity, float smoothTime, float dt, float maxSpeed) {
  vec3 out;
  // Each axis is limited by maxSpeed on its own, so a diagonal move can be faster than maxSpeed.
  for (int i = 0; i < 3; ++i) out[i] = smoothDamp(current[i], target[i], velocity[i], smoothTime, dt, maxSpeed);
  return out;
}

quat eulerToQuat(const vec3& d) {
  vec3 r = glm::radians(d);
  quat qx = glm::angleAxis(r.x, vec3(1, 0, 0));
  quat qy = glm::angleAxis(r.y, vec3(0, 1, 0));
  quat qz = glm::angleAxis(r.z, vec3(0, 0, 1));
  return qy * qx * qz;
}

namespace {
float wrap360(float a) {
  a = std::fmod(a, 360.f);
  if (a < 0.f) a += 360.f;
  // A tiny negative angle plus 360 can round to exactly 360, which must become 0.
  if (a >= 360.f) a -= 360.f;
  return a;
}
}  // namespace

vec3 quatToEuler(const quat& qIn) {
  quat q = glm::normalize(qIn);
  // Rotation matrix of q = Ry * Rx * Rz; m[col][row] in glm.
  glm::mat3 m = glm::mat3_cast(q);
  float sx = -m[2][1];  // row 1, col 2
  // Rounding can push the sine just past 1, where asin gives NaN.
  sx = std::clamp(sx, -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put all of the remaining turn into Y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  return vec3(wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z)));
}

quat lookRotation(const vec3& forward, const vec3& up) {
  vec3 f = safeNormalize(forward);
  if (f == vec3(0.f)) return quat(1, 0, 0, 0);
  vec3 r = glm::cross(up, f);
  // With up parallel to f the cross product vanishes, so world Z stands in; if f lies along Z too,
  // the next line picks X.
  if (glm::length(r) < 1e-6f) r = glm::cross(vec3(0, 0, 1), f);  // looking straight up or down
  if (glm::length(r) < 1e-6f) r = vec3(1, 0, 0);
  r = glm::normalize(r);
  vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

float deltaAngle(float from, float to) {
  // From 350 to 10 the difference is -340, which becomes 20; from 10 to 350 it is 340, which
  // becomes -20.
  float d = std::fmod(to - from, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d < -180.f) d += 360.f;
  return d;
}

float angleBetween(const vec2& a, const vec2& b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-15f || lb < 1e-15f) return 0.f;
  return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.f, 1.f)));
}

float angleBetween(const vec3& a, const vec3& b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-15f || lb < 1e-15f) return 0.f;
  return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.f, 1.f)));
}

}  // namespace engine
