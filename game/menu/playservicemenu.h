#pragma once
// Game-services hooks on the menu controller's object. There is no game-services account
// behind them: reports are logged and kept in memory so the menu's reporting can be seen,
// and the game's progress never depends on them.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"

namespace game {

class playservicemenu : public engine::Behaviour {
 public:
  void UnlockAchievement(const std::string& id);
  void AddScoreToLeaderboard(const std::string& leaderboardId, int64_t score);
  void ShowAchievementsUI();
  void ShowLeaderboardsUI();

  // What was reported during this scene, in order.
  const std::vector<std::string>& achievementsReported() const { return achievements_; }
  const std::vector<std::pair<std::string, int64_t>>& scoresReported() const { return scores_; }

 private:
  std::vector<std::string> achievements_;
  std::vector<std::pair<std::string, int64_t>> scores_;
};

}  // namespace game
