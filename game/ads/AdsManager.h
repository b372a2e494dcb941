#pragma once
// A static facade over the policy for scene data (buttons, timelines). Every call goes
// through the shared policy or analytics logger and swallows any failure, so a button
// wired to it can never take the game down.
#include <string>

namespace game {

class AdsManager {
 public:
  AdsManager() = delete;

  static void Interstitial_Ad();
  static void Rewarded_Ad();
  static void Rate_Us();
  static void MoreGames();
  static void Analytics(const std::string& text);
  // Gives back memory that nothing uses any more.
  static void Unload_Resources();
};

}  // namespace game
