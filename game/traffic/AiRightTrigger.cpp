#include "game/traffic/AiRightTrigger.h"

namespace game {

void AiRightTrigger::onTriggerEnter(engine::Collider&) {}
void AiRightTrigger::onTriggerLeave(engine::Collider&) {}
bool isSolidCarCollider(engine::Collider&) { return false; }

}  // namespace game
