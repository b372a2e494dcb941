#include "game/traffic/TrafficSignal.h"

#include <cmath>

#include "engine/core/clock.h"

namespace game {

bool TrafficSignal::lampOn() const {
  auto* lamp = object().child(0);
  return lamp && lamp->activeSelf();
}

void TrafficSignal::setLamp(bool on) {
  if (auto* lamp = object().child(0)) lamp->setActive(on);
}

void TrafficSignal::onEnabled() {
  signaltimer = 0.f;
  setLamp(true);
}

void TrafficSignal::onFrame() {
  if (Work) {
    // Triangle wave on the game clock, so every signal in the scene blinks in step.
    double f = clock().time() - std::floor(clock().time());
    signaltimer = static_cast<float>(0.5 - std::fabs(f - 0.5));
    if (signaltimer > 0.45f)
      setLamp(false);
    else if (signaltimer < 0.1f)
      setLamp(true);
  } else if (lampOn()) {
    setLamp(false);
  } else {
    setEnabled(false);
  }
}

}  // namespace game
