/*
 * Appends each reported achievement or score to an in-memory list and logs it, while the two Show
 * calls do nothing. Nothing checks for duplicates, so a repeated report becomes a second entry.
 */
#include "game/menu/playservicemenu.h"

#include "engine/log/log.h"

namespace game {

void playservicemenu::UnlockAchievement(const std::string& id) {
  achievements_.push_back(id);
  engine::Log::info("achievement " + id);
}

void playservicemenu::AddScoreToLeaderboard(const std::string& leaderboardId, int64_t score) {
  scores_.emplace_back(leaderboardId, score);
  engine::Log::info("leaderboard " + leaderboardId + " " + std::to_string(score));
}

void playservicemenu::ShowAchievementsUI() {}
void playservicemenu::ShowLeaderboardsUI() {}

}  // namespace game
