#pragma once
// The reminder texts the focus notifications pick from (game data, not a component).
#include <string>
#include <vector>

namespace game {

struct AppNotifications {
  std::vector<std::string> Notifications;
};

}  // namespace game
