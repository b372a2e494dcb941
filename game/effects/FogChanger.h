#pragma once
// Day fog at start, and the day-to-sunset and sunset-to-day changes that hide the swap of
// sky behind a thick fog. Each FogPosiibilty() call (from a scene trigger) moves the fog
// aimed at by a fifth; the shown fog glides after it, and the component sleeps once it
// has caught up.
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/math/math.h"

namespace engine {
class Light;
class Material;
}  // namespace engine

namespace game {

class FogChanger : public engine::Behaviour {
 public:
  static constexpr float kClearEnd = 350.f;    // fog end distance, clear weather (m)
  static constexpr float kFoggedEnd = 50.f;    // fog end distance, thickest fog (m)
  static constexpr float kStep = 0.2f;         // one FogPosiibilty() step
  static constexpr float kSweepSeconds = 5.f;  // the shown fog's 0-to-1 glide
  static constexpr float kEndSnap = 1e-4f;     // a step this close to 0 or 1 lands on it

  engine::vec4 daycolor{0.72f, 0.8f, 0.88f, 1.f};     // clear fog by day
  engine::vec4 sunsetcolor{0.85f, 0.6f, 0.45f, 1.f};  // clear fog at sunset
  engine::vec4 FogColor{0.75f, 0.75f, 0.75f, 1.f};    // the thick fog
  engine::vec4 sunclear{1.f, 0.96f, 0.88f, 1.f};      // sun by day
  engine::vec4 sunsunset{1.f, 0.55f, 0.3f, 1.f};      // sun at sunset
  std::shared_ptr<engine::Material> Daytime, Sunset;  // skies; "_Blend" 0 clear .. 1 fogged
  engine::Ref<engine::Light> sun;                     // the render settings' sun when left unset

  bool sunset = true;        // the next change goes from day to sunset
  bool fogging = false;      // in the fogging-in half (set by the scene)
  bool changing = false;     // a change is under way (set by the scene)
  float CurrentBlend = 0.f;  // fog aimed at, 0..1

  float shownBlend() const { return lerpingFloat; }

  // One step of the change: a fifth more fog while fogging in, a fifth less after.
  void FogPosiibilty();

  void onStart() override;
  void onFrame() override;

 private:
  engine::Light* sunLight();

  float lerpingFloat = 0.f;
};

}  // namespace game
