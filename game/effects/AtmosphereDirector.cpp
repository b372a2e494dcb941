#include "game/effects/AtmosphereDirector.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "game/driving/RoadEngine.h"
#include "game/effects/FogChanger.h"

namespace game {

namespace {

int lookOf(int city) { return ((city % ColorFixer::kLooks) + ColorFixer::kLooks) % ColorFixer::kLooks; }

}  // namespace

void AtmosphereDirector::onFrame() {
  RoadEngine* r = road.get();
  ColorFixer* fixer = looks.get();
  if (!r || !r->CurrentRoad || !fixer) return;  // the road lays its first piece first

  if (!begun_) {
    begun_ = true;
    if (r->mydistance >= sunsetAt) startAtSunset();
  }

  // A new destination ahead: fade to its look (held back while the sky changes).
  if (r->CityNumber != city_) {
    city_ = r->CityNumber;
    const int look = lookOf(city_);
    const size_t c = static_cast<size_t>(city_);
    engine().trace("look", std::to_string(look) + " " + (c < r->Cities.size() ? r->Cities[c] : std::to_string(city_)));
    if (!changing_) fixer->setEnabled(true);
    lookFading_ = true;
  }
  if (lookFading_ && !fixer->enabled() && !changing_) {
    lookFading_ = false;
    engine().trace("look", "reached " + std::to_string(fixer->ColorVal));
  }

  if (!sunsetDone_ && !changing_ && r->mydistance >= sunsetAt) startSunset();
  if (changing_) stepSunset();
}

void AtmosphereDirector::startSunset() {
  FogChanger* f = fog.get();
  if (!f) return;
  ColorFixer& fixer = *looks;
  // The change starts from the look on screen and ends on this city's sunset look, so
  // neither end jumps.
  auto& rs = engine::RenderSettings::of(engine());
  const int look = lookOf(city_);
  f->daycolor = rs.fogColor;
  if (engine::Light* sun = f->sun.get() ? f->sun.get() : rs.sun.get()) f->sunclear = sun->color;
  if (static_cast<size_t>(look) < sunsetLooks.size()) {
    f->sunsetcolor = sunsetLooks[static_cast<size_t>(look)].fog;
    f->sunsunset = sunsetLooks[static_cast<size_t>(look)].sun;
  }
  fixer.setEnabled(false);
  f->sunset = true;
  f->changing = true;
  f->fogging = true;
  changing_ = true;
  swapped_ = false;
  engine().trace("sky", "fog");
  f->FogPosiibilty();
}

void AtmosphereDirector::stepSunset() {
  FogChanger* f = fog.get();
  if (!f) {
    changing_ = false;
    return;
  }
  if (!swapped_ && !f->fogging) {
    swapped_ = true;
    engine().trace("sky", "sunset");
  }
  if (!f->changing) {
    changing_ = false;
    sunsetDone_ = true;
    useSunsetLooks();
    looks->setEnabled(true);
    lookFading_ = true;
    engine().trace("sky", "clear");
    return;
  }
  // The next fifth once the shown fog has caught up with the last one.
  if (!f->enabled()) f->FogPosiibilty();
}

void AtmosphereDirector::useSunsetLooks() {
  ColorFixer& fixer = *looks;
  fixer.setLooks(sunsetLooks);
  if (sunsetSky) fixer.SKyMat = sunsetSky;
}

void AtmosphereDirector::startAtSunset() {
  // Begun past the sunset: the sky, fog and sun are the evening's from the first frame.
  sunsetDone_ = true;
  useSunsetLooks();
  auto& rs = engine::RenderSettings::of(engine());
  if (sunsetSky) {
    sunsetSky->setFloat("_Blend", 0.f);
    rs.skybox = sunsetSky;
  }
  if (FogChanger* f = fog.get()) f->sunset = false;  // a later change would go back to day
  ColorFixer& fixer = *looks;
  const int look = lookOf(road->CityNumber);
  if (static_cast<size_t>(look) < fixer.FogColor.size()) rs.fogColor = fixer.FogColor[static_cast<size_t>(look)];
  if (engine::Light* sun = fixer.sun.get(); sun && static_cast<size_t>(look) < fixer.SunColor.size())
    sun->color = fixer.SunColor[static_cast<size_t>(look)];
  if (fixer.SKyMat && static_cast<size_t>(look) < fixer.skyvalues.size())
    fixer.SKyMat->setFloat("_AtmosphereThickness", fixer.skyvalues[static_cast<size_t>(look)]);
  engine().trace("sky", "sunset");
}

}  // namespace game
