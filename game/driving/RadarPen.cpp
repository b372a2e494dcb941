#include "game/driving/RadarPen.h"

namespace game {

void RadarPen::onEnabled() {}
void RadarPen::onTriggerEnter(engine::Collider&) {}

}  // namespace game
