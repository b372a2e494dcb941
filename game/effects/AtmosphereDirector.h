#pragma once
// The play scene's wiring of its two atmosphere components: it wakes the city look
// (ColorFixer) whenever the destination ahead changes, and at one point of the route
// runs the day-to-sunset change of FogChanger step by step, handing the city looks
// their sunset colours and sky once it is through. A drive that starts past that point
// starts at sunset.
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "game/effects/ColorFixer.h"

namespace engine {
class Material;
}

namespace game {

class FogChanger;
class RoadEngine;

class AtmosphereDirector : public engine::Behaviour {
 public:
  engine::Ref<RoadEngine> road;
  engine::Ref<ColorFixer> looks;
  engine::Ref<FogChanger> fog;
  float sunsetAt = 1e9f;                      // km of the route where day turns to sunset
  std::vector<ColorFixer::Look> sunsetLooks;  // the city looks at sunset, same order
  std::shared_ptr<engine::Material> sunsetSky;

  bool atSunset() const { return sunsetDone_; }
  bool changing() const { return changing_; }

  void onFrame() override;

 private:
  void startSunset();
  void stepSunset();
  void useSunsetLooks();
  void startAtSunset();

  bool begun_ = false;
  bool changing_ = false;
  bool swapped_ = false;
  bool sunsetDone_ = false;
  int city_ = -1;
  bool lookFading_ = false;
};

}  // namespace game
