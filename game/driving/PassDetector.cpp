#include "game/driving/PassDetector.h"

namespace game {

void PassDetector::onStart() {}
void PassDetector::onTriggerEnter(engine::Collider&) {}

}  // namespace game
