#pragma once
// The kind of an in-house ad window; its name is part of the window's cache file names.
#include <cstdint>

namespace game {

enum class InHouse : int32_t {
  TopBanner = 0,
  SmartBanner = 1,
  Icon = 2,
  Big = 3,
  Native = 4,
  InhouseAd = 5,
  AppOpen = 6
};

inline const char* InHouseName(InHouse kind) {
  switch (kind) {
    case InHouse::TopBanner: return "TopBanner";
    case InHouse::SmartBanner: return "SmartBanner";
    case InHouse::Icon: return "Icon";
    case InHouse::Big: return "Big";
    case InHouse::Native: return "Native";
    case InHouse::InhouseAd: return "InhouseAd";
    case InHouse::AppOpen: return "AppOpen";
  }
  return "Unknown";
}

}  // namespace game
