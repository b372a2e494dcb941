#pragma once
// Pulse highlight: a one-second grow-and-fade of its image, repeated.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace engine {
class UiImage;
}

namespace game {

class CityVurgu : public engine::Behaviour {
 public:
  engine::Ref<engine::UiImage> m;

  void onStart() override;
  void onFrame() override;

 private:
  float vurgu = 0.f;  // time left in the current pulse
  float a = 0.f;      // alpha
};

}  // namespace game
