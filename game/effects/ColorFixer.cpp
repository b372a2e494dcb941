#include "game/effects/ColorFixer.h"

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "game/core/ObjectNames.h"
#include "game/driving/RoadEngine.h"

namespace game {

using engine::vec4;

namespace {

bool sameColour(const vec4& a, const vec4& b) {
  const vec4 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}

// Fades `current` a share of the way to the target; true when it was already there.
bool fadeColour(vec4& current, const vec4& target, float dt) {
  if (sameColour(current, target)) return true;
  current = current + (target - current) * engine::clamp01(dt);
  return false;
}

template <class T>
const T* entry(const std::vector<T>& list, int i) {
  return i >= 0 && static_cast<size_t>(i) < list.size() ? &list[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

void ColorFixer::setLooks(std::span<const Look> looks) {
  FogColor.clear();
  SunColor.clear();
  skyvalues.clear();
  for (const Look& l : looks) {
    FogColor.push_back(l.fog);
    SunColor.push_back(l.sun);
    skyvalues.push_back(l.sky);
  }
}

RoadEngine* ColorFixer::road() {
  if (!myRoadEngine)
    if (auto* o = engine().find(names::RoadEngine)) myRoadEngine.reset(o->get<RoadEngine>());
  return myRoadEngine.get();
}

void ColorFixer::onFrame() {
  RoadEngine* re = road();
  if (!re) return;  // no destination to take a look from yet
  // Kept in 0..4 even for a negative city number.
  ColorVal = ((re->CityNumber % kLooks) + kLooks) % kLooks;
  const float dt = clock().dt();

  // A look the scene's lists don't reach counts as on target for that part, rather than
  // reading past the list.
  auto& rs = engine::RenderSettings::of(engine());
  const vec4* fogTarget = entry(FogColor, ColorVal);
  fogCheck = !fogTarget || fadeColour(rs.fogColor, *fogTarget, dt);

  engine::Light* light = sun.get();
  const vec4* sunTarget = entry(SunColor, ColorVal);
  SunCheck = !light || !sunTarget || fadeColour(light->color, *sunTarget, dt);

  const float* skyTarget = entry(skyvalues, ColorVal);
  if (SKyMat && skyTarget) {
    const float thickness = SKyMat->getFloat("_AtmosphereThickness");
    SkyCheck = thickness == *skyTarget;
    if (!SkyCheck) {
      SKyMat->setFloat("_AtmosphereThickness", engine::moveToward(thickness, *skyTarget, dt));
      return;  // the sky finishes before the look counts as done
    }
  } else {
    SkyCheck = true;
  }

  if (fogCheck && SunCheck) setEnabled(false);
}

}  // namespace game
