#include "game/driving/PointCollector.h"

namespace game {

void PointCollector::EarnPoint(int) {}
void PointCollector::onStart() {}
void PointCollector::floatingText(float, const std::string&) {}

}  // namespace game
