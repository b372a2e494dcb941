#pragma once
// Class-level achievement hook for code outside the menu; nothing calls it yet and, like
// the menu's hooks, it has no game-services account behind it.
#include <string>

namespace game {

class InGameAchivementer {
 public:
  static void UnlockAchievement(const std::string& id);
};

}  // namespace game
