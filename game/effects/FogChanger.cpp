#include "game/effects/FogChanger.h"

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"

namespace game {

using engine::vec4;

namespace {

void setBlend(const std::shared_ptr<engine::Material>& sky, float v) {
  if (sky) sky->setFloat("_Blend", v);
}

}  // namespace

engine::Light* FogChanger::sunLight() {
  if (engine::Light* l = sun.get()) return l;
  return engine::RenderSettings::of(engine()).sun.get();
}

void FogChanger::onStart() {
  setBlend(Daytime, 0.f);
  setBlend(Sunset, 0.f);
  auto& rs = engine::RenderSettings::of(engine());
  rs.fogColor = daycolor;
  rs.fogEndDistance = kClearEnd;
  sunset = true;
  setEnabled(false);  // nothing to do until the scene asks for a step
}

void FogChanger::FogPosiibilty() {
  if (changing) {
    float next = CurrentBlend + (fogging ? kStep : -kStep);
    // Five float steps of 0.2 down from 1 leave about 3e-8, not 0: the half would never
    // end and the change would stall on its fifth step. Land on the ends exactly.
    if (next < kEndSnap) next = 0.f;
    if (next > 1.f - kEndSnap) next = 1.f;
    CurrentBlend = next;
  }
  setEnabled(true);
}

void FogChanger::onFrame() {
  lerpingFloat = engine::moveToward(lerpingFloat, CurrentBlend, clock().dt() / kSweepSeconds);

  if (changing) {
    const float c = engine::clamp01(lerpingFloat);
    auto& rs = engine::RenderSettings::of(engine());
    // Day sky under the fog in the day halves, sunset sky in the sunset halves.
    const bool daySky = sunset == fogging;
    const vec4 clear = daySky ? daycolor : sunsetcolor;
    rs.fogColor = clear + (FogColor - clear) * c;
    rs.fogEndDistance = kClearEnd - (kClearEnd - kFoggedEnd) * c;
    setBlend(daySky ? Daytime : Sunset, lerpingFloat);
    if (!daySky)
      if (engine::Light* l = sunLight()) l->color = sunsunset + (sunclear - sunsunset) * c;

    if (fogging && lerpingFloat >= 1.f) {
      // Full fog: swap the sky behind it.
      lerpingFloat = 1.f;
      fogging = false;
      const auto& next = sunset ? Sunset : Daytime;
      setBlend(next, 1.f);
      if (next) rs.skybox = next;
    } else if (!fogging && lerpingFloat <= 0.f) {
      lerpingFloat = 0.f;
      setBlend(daySky ? Daytime : Sunset, 0.f);
      changing = false;
      sunset = daySky;  // back at day: the next change goes to sunset
    }
  }

  if (lerpingFloat == CurrentBlend) setEnabled(false);
}

}  // namespace game
