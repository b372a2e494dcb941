#include "game/traffic/AIC.h"

namespace game {

void AIC::Cekil() {}
void AIC::ChangeLane() {}
void AIC::Hazards() {}
void AIC::JumpForward() {}
void AIC::laneoffseter(int, int) {}
void AIC::OffsetCalculate(int) {}
void AIC::FindClosestPercent() {}
engine::Routine AIC::seritDegis() { co_return; }
void AIC::Engine() {}
void AIC::onStart() {}
void AIC::onFrame() {}
void AIC::takeRoad(GetPath*) {}
void AIC::setBodyCollider(bool) {}
int AIC::laneCount() const { return 0; }

}  // namespace game
