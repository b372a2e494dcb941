#include "game/driving/RoadEngine.h"

namespace game {

void RoadEngine::ChangeRoad() {}
void RoadEngine::WriteStats(int) {}
void RoadEngine::pickNext() {}
void RoadEngine::CityPicker() {}
void RoadEngine::CalculateRemeaginin() {}
std::string RoadEngine::CheckSceneData() const { return ""; }
void RoadEngine::onStart() {}
engine::Routine RoadEngine::Loader() { co_return; }
float RoadEngine::startDistance() { return 0.f; }
void RoadEngine::useRange(int, int) {}
bool RoadEngine::rangeCanYieldNext() const { return true; }
std::string generalNumber(float) { return ""; }

}  // namespace game
