#pragma once
// A light source; a directional light shines along its object's forward.
#include "engine/core/behaviour.h"
#include "engine/math/math.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

class Light : public Behaviour {
 public:
  explicit Light(LightType kind = LightType::Directional) : type(kind) {}

  LightType type = LightType::Directional;
  vec4 color{1.f};
  float intensity = 1.f;
  float range = 10.f;      // point and spot
  float spotAngle = 30.f;  // full cone angle in degrees
  bool castShadows = false;

  vec3 direction() const { return transform().forward(); }

  void onEnabled() override;
  void onDisabled() override;
};

}  // namespace engine
