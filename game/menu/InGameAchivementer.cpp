/*
 * Achievement ids passed here are only written to the log.
 */
#include "game/menu/InGameAchivementer.h"

#include "engine/log/log.h"

namespace game {

void InGameAchivementer::UnlockAchievement(const std::string& id) { engine::Log::info("achievement " + id); }

}  // namespace game
