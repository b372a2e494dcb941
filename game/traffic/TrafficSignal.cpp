#include "game/traffic/TrafficSignal.h"

namespace game {

bool TrafficSignal::lampOn() const { return false; }
void TrafficSignal::onEnabled() {}
void TrafficSignal::onFrame() {}
void TrafficSignal::setLamp(bool) {}

}  // namespace game
