#pragma once
// A car's hazard controller: blinks its lamp groups while running and owns the car's
// pop-up headlights.
#include <vector>

#include "engine/core/tracked.h"
#include "game/menu/HazardControls.h"

namespace engine {
class AudioSource;
}

namespace game {

class Farlar;
class Flashers;

class FlashMain : public HazardControls {
 public:
  float WaitTimer = 0.5f;  // seconds lit, then as long dark
  std::vector<engine::Ref<Flashers>> myflashers;
  engine::Ref<Farlar> myheads;
  engine::Ref<engine::AudioSource> Relay;  // ticks as the lamps go on and off (optional)

  // Run time.
  float timer = 0.f;
  bool Lighting = false;

  void ToggleFlashes() override;
  void ToggleLights() override;
  bool HeadlightsUp() const override;
  void LightThem();
  void CloseThem();

  void onFrame() override;

 private:
  void tick(float volume);
};

}  // namespace game
