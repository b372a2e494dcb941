#include "game/scenes/WorldLook.h"

#include <algorithm>
#include <cmath>
#include <string>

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

float WorldLook::sunHeight() const {
  const engine::vec3 travel = sunNow_ * engine::kWorldForward;
  return glm::degrees(std::asin(std::clamp(-travel.y, -1.f, 1.f)));
}

void WorldLook::apply(float k) {
  const bool dusk = atSunset(engine());
  if (dusk) {
    if (dusk_ == 0.f && age_ < 2.f) {
      // The drive began after the sky's turn: into the dusk already, at once.
      const float km = road ? road->mydistance : sunsetKm;
      dusk_ = engine::clamp01((km - sunsetKm) / std::max(duskKm, 0.1f));
      k = 1.f;
    }
    dusk_ = std::min(1.f, dusk_ + clock().dt() / std::max(duskSeconds, 1.f));
  }
  age_ += clock().unscaledDt();
  Look target = sunset;
  target.sunEuler.x = std::max(2.f, sunset.sunEuler.x + 4.f - 9.f * dusk_);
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
  // The rooms: the first come on as the sun drops toward the horizon, most by the time
  // it is about to touch it. The walls take the light like everything else.
  const float first = sunset.sunEuler.x + 5.f, last = sunset.sunEuler.x - 4.5f;
  const float h = engine::clamp01((first - sunHeight()) / std::max(first - last, 1.f));
  rooms_ = std::max(rooms_, roomsLitAtNight * h * h * (3.f - 2.f * h));
  if (!dusk) rooms_ = 0.f;  // only ever back to day on a new drive, or a scripted morning
  if (facades) {
    facades->setFloat("_WindowLights", rooms_);
    facades->setColor("_WindowColor", vec4(1.f, 0.8f, 0.5f, 1.f));
  }
  const int pct = static_cast<int>(rooms_ * 100.f + 0.5f);
  if (pct / 5 != tracedRooms_ / 5) {
    tracedRooms_ = pct;
    engine().trace("windows", std::to_string(pct / 5 * 5));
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
