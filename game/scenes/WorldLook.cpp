#include "game/scenes/WorldLook.h"

#include "engine/core/engine.h"
#include "engine/render/render_settings.h"
#include "game/core/ObjectNames.h"
#include "game/driving/RoadEngine.h"

namespace game {

using engine::vec4;

bool WorldLook::atSunset(engine::Engine& e) {
  const auto& sky = engine::RenderSettings::of(e).skybox;
  return sky && sky->name == "Sunset";
}

void WorldLook::onStart() {
  if (!road)
    if (engine::SceneObject* r = engine().find(names::RoadEngine)) road.reset(r->get<RoadEngine>());
  if (!sun) sun = engine::RenderSettings::of(engine()).sun;
  apply(1.f);
}

void WorldLook::onFrame() { apply(engine::clamp01(clock().unscaledDt() * rate)); }

void WorldLook::apply(float k) {
  const bool dusk = atSunset(engine());
  Look target = sunset;
  if (!dusk && !looks.empty()) {
    const int city = road ? road->CityNumber : 0;
    target = looks[static_cast<size_t>(((city % static_cast<int>(looks.size())) + static_cast<int>(looks.size())) %
                                       static_cast<int>(looks.size()))];
  }
  sunNow_ =
      k >= 1.f ? engine::eulerToQuat(target.sunEuler) : glm::slerp(sunNow_, engine::eulerToQuat(target.sunEuler), k);
  if (engine::Light* l = sun.get()) l->transform().setRotation(sunNow_);
  landNow_ = glm::mix(landNow_, target.land, k);
  natureNow_ = glm::mix(natureNow_, target.nature, k);
  if (land) land->mainColor = landNow_;
  if (nature) nature->mainColor = natureNow_;
  lights_ = engine::approach(lights_, dusk ? 1.f : 0.f, k >= 1.f ? 1.f : clock().unscaledDt() * 0.8f);
  if (windows) windows->setColor("_EmissionColor", vec4(0.95f, 0.78f, 0.42f, 1.f) * lights_);
  if (facades) {
    // The dusk texture has darker walls and lit rooms; brightened so the rooms glow
    // through the low light, the walls then reading about as by day.
    const bool lit = lightsOn();
    facades->texture = lit ? "@facade_night" : "@facade";
    facades->mainColor = lit ? vec4(1.7f, 1.7f, 1.7f, 1.f) : vec4(1.f);
    facades->setColor("_EmissionColor", vec4(0.05f, 0.04f, 0.02f, 1.f) * lights_);
  }

  // The HUD gives one flat ambient colour (its quality look); spread it into a sky and a
  // ground half, so faces that look up and down read apart. A new flat colour is a new base.
  engine::RenderSettings& rs = engine::RenderSettings::of(engine());
  if (rs.ambientSkyColor == rs.ambientGroundColor || ambientBase_.x < 0.f) ambientBase_ = rs.ambientEquatorColor;
  const vec4 b = ambientBase_ * (dusk ? vec4(1.05f, 0.82f, 0.78f, 1.f) : vec4(1.f));
  rs.ambientSkyColor = glm::min(b * vec4(1.08f, 1.14f, 1.3f, 1.f), vec4(1.f));
  rs.ambientEquatorColor = b;
  rs.ambientGroundColor = b * vec4(0.62f, 0.58f, 0.5f, 1.f);
}

}  // namespace game
