#pragma once
// Look of the loaded scene: fog, sky and ambient light, and which light is the sun. They
// belong to the scene: a scene's builder sets them and they go back to the defaults when
// the scene unloads, so one scene's fog never leaks into the next.
#include <memory>

#include "engine/core/engine_system.h"
#include "engine/core/tracked.h"
#include "engine/math/math.h"
#include "engine/render/material.h"

namespace engine {

class Engine;
class Light;

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderEnvironment {
  bool fog = false;
  FogMode fogMode = FogMode::Linear;
  vec4 fogColor{0.5f, 0.5f, 0.5f, 1.f};
  float fogDensity = 0.01f;          // exponential modes
  float fogStartDistance = 0.f;      // linear mode
  float fogEndDistance = 300.f;      // linear mode
  std::shared_ptr<Material> skybox;  // null: clear colour
  vec4 ambientSkyColor{0.212f, 0.227f, 0.259f, 1.f};
  vec4 ambientEquatorColor{0.114f, 0.125f, 0.133f, 1.f};
  vec4 ambientGroundColor{0.047f, 0.043f, 0.035f, 1.f};
  float ambientIntensity = 1.f;
  Ref<Light> sun;  // empty: the brightest directional light
  // How far the sun's shadows reach from the camera, when a scene wants less than the
  // quality level gives (0: the level's): a small stage gets the whole map, and with it
  // sharp shadows even under low things such as a car.
  float shadowDistance = 0.f;
};

class RenderSettings : public EngineSystem, public RenderEnvironment {
 public:
  static constexpr SystemOrder kOrder = SystemOrder::Render;
  static RenderSettings& of(Engine& e);

  // How much of a surface at this distance is still seen through the fog: 1 = clear,
  // 0 = fog colour only (always 1 with fog off).
  float fogVisibility(float distance) const;
  // Three-colour ambient for a surface normal: sky above, equator at the horizon,
  // ground below, blended by the normal's height.
  vec4 ambientFor(const vec3& normal) const;
  // The sun if set and enabled, else the brightest enabled directional light.
  Light* effectiveSun(Engine& e) const;

  void reset() { static_cast<RenderEnvironment&>(*this) = RenderEnvironment{}; }
  void sceneUnloading(Engine&) override { reset(); }
};

}  // namespace engine
