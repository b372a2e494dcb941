#include "game/driving/PointObj.h"

namespace game {

void PointObj::putPoint(std::string) {}
void PointObj::onFrame() {}

}  // namespace game
