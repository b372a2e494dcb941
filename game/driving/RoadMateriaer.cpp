#include "game/driving/RoadMateriaer.h"

namespace game {

void RoadMateriaer::setHigh() {}
void RoadMateriaer::setLow() {}
void RoadMateriaer::onStart() {}

}  // namespace game
