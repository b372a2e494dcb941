/*
 * Answers the questions shading asks of the scene's look: how much fog hides, what ambient light a
 * normal receives and which light acts as the sun. The fog and ambient answers depend only on the
 * settings' own fields, while the sun search may also go through the RenderWorld's lights.
 */
#include "engine/render/render_settings.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/light.h"
#include "engine/render/render_world.h"

namespace engine {

RenderSettings& RenderSettings::of(Engine& e) {
  if (auto* s = e.system<RenderSettings>()) return *s;
  return e.addSystem<RenderSettings>();
}

float RenderSettings::fogVisibility(float distance) const {
  if (!fog) return 1.f;
  const float d = std::max(0.f, distance);
  switch (fogMode) {
    case FogMode::Linear: {
      const float span = fogEndDistance - fogStartDistance;
      // With no span to divide by, the fog becomes a hard wall at fogEndDistance.
      if (span <= 0.f) return d < fogEndDistance ? 1.f : 0.f;
      return clamp01((fogEndDistance - d) / span);
    }
    case FogMode::Exponential: return clamp01(std::exp(-fogDensity * d));
    case FogMode::ExponentialSquared: {
      // Squaring keeps near things clearer: at density 0.01 and distance 50 this gives about 0.78,
      // the plain exponential about 0.61.
      const float k = fogDensity * d;
      return clamp01(std::exp(-k * k));
    }
  }
  return 1.f;
}

vec4 RenderSettings::ambientFor(const vec3& normal) const {
  const float y = std::clamp(safeNormalize(normal).y, -1.f, 1.f);
  const vec4 c = y >= 0.f ? glm::mix(ambientEquatorColor, ambientSkyColor, y)
                          : glm::mix(ambientEquatorColor, ambientGroundColor, -y);
  return c * ambientIntensity;
}

Light* RenderSettings::effectiveSun(Engine& e) const {
  // A sun that is set but disabled falls through to the search below.
  if (Light* s = sun.get(); s && s->activeAndEnabled()) return s;
  auto* world = e.system<RenderWorld>();
  if (!world) return nullptr;
  Light* best = nullptr;
  for (const auto& ref : world->lights()) {
    Light* l = ref.get();
    if (!l || !l->activeAndEnabled() || l->type != LightType::Directional) continue;
    // The strict comparison keeps the earlier light when intensities are equal.
    if (!best || l->intensity > best->intensity) best = l;
  }
  return best;
}

}  // namespace engine
