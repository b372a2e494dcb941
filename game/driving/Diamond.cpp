#include "game/driving/Diamond.h"

namespace game {

void Diamond::onTriggerEnter(engine::Collider&) {}

}  // namespace game
