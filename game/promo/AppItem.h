#pragma once
// One promoted app of the cross-promotion descriptor.
#include <string>

namespace game {

struct AppItem {
  std::string AppTitle;  // kept, not shown
  std::string IconUrl;
  std::string Id;  // store package identifier; only letters, digits, '_' and '.'
};

}  // namespace game
