#include "game/traffic/AIFrontTrigger.h"

namespace game {

void AIFrontTrigger::CLR() {}
void AIFrontTrigger::onStart() {}
void AIFrontTrigger::onFrame() {}
void AIFrontTrigger::onTriggerEnter(engine::Collider&) {}
void AIFrontTrigger::onTriggerLeave(engine::Collider&) {}
void AIFrontTrigger::bindCar() {}

}  // namespace game
