/*
 * Turns a camera's pose and lens settings into view and projection matrices, and converts between
 * world points and viewport coordinates. The matrices are rebuilt on each call, so a change to the
 * transform or a public field shows at once. Enabling a camera registers it with the RenderWorld,
 * whose list the search for the main camera walks.
 */
#include "engine/render/camera.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/render/render_world.h"

namespace engine {

Camera* Camera::main(Engine& e) {
  auto* world = e.system<RenderWorld>();
  if (!world) return nullptr;
  for (const auto& ref : world->cameras()) {
    Camera* c = ref.get();
    if (c && c->activeAndEnabled() && c->object().compareTag("MainCamera")) return c;
  }
  return nullptr;
}

glm::mat4 Camera::viewMatrix() const {
  // The conjugate of a unit quaternion is its inverse, so this undoes the translation first and
  // then the rotation.
  const quat r = transform().rotation();
  return glm::mat4_cast(glm::conjugate(r)) * glm::translate(glm::mat4(1.f), -transform().position());
}

glm::mat4 Camera::projectionMatrix() const {
  const float a = aspect > 0.f ? aspect : 1.f;
  const float n = nearClip > 0.f ? nearClip : 0.01f;
  const float f = farClip > n ? farClip : n + 1.f;
  if (orthographic) {
    const float h = orthographicSize;
    return glm::orthoLH_NO(-h * a, h * a, -h, h, n, f);
  }
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), a, n, f);
}

vec3 Camera::worldToViewportPoint(const vec3& world) const {
  const glm::mat4 view = viewMatrix();
  const vec4 eye = view * vec4(world, 1.f);
  const vec4 clip = projectionMatrix() * eye;
  // Perspective w is the eye-space depth, zero for a point level with the camera, so the divide is
  // skipped and the viewport centre reported.
  if (std::fabs(clip.w) < 1e-12f) return vec3(0.5f, 0.5f, eye.z);
  const vec2 ndc = vec2(clip) / clip.w;
  return vec3(ndc * 0.5f + 0.5f, eye.z);
}

CameraRay Camera::viewportPointToRay(const vec2& viewport) const {
  const vec2 ndc = viewport * 2.f - 1.f;
  const float a = aspect > 0.f ? aspect : 1.f;
  const quat r = transform().rotation();
  const vec3 pos = transform().position();
  CameraRay ray;
  if (orthographic) {
    ray.origin = pos + r * vec3(ndc.x * orthographicSize * a, ndc.y * orthographicSize, nearClip);
    ray.direction = glm::normalize(r * kWorldForward);
  } else {
    // At 90 degrees t is 1, so with aspect 2 the middle of the right edge gives eyeDir (2, 0, 1).
    const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    const vec3 eyeDir(ndc.x * t * a, ndc.y * t, 1.f);  // reaches the plane one unit ahead
    ray.origin = pos + r * (eyeDir * nearClip);
    ray.direction = glm::normalize(r * eyeDir);
  }
  return ray;
}

void Camera::onEnabled() { RenderWorld::of(engine()).add(*this); }

void Camera::onDisabled() {
  if (auto* w = engine().system<RenderWorld>()) w->remove(*this);
}

}  // namespace engine
