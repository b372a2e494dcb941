#pragma once
// The buttons that offer one diamond or one unit of budget for watching a video. The
// reward is granted when the video is asked for, whether or not one was ready or was
// watched to the end, and the scene's currency display is refreshed.
#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace game {

class RewardAd : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> ToggleButtons;  // the reward buttons

  // The button handler: 0 = one diamond ("Dias"), 1 = one unit of budget ("Budget").
  void Video(int x);

  // Handlers for an ad source that reports rewarded-video events; nothing in the game
  // connects them.
  void onRewardedVideoLoaded(bool isPrecache);
  void HandleRewardBasedVideoLoaded();
  void onRewardedVideoFailedToLoad();
  void onRewardedVideoClosed(bool finished);
  void HandleRewardBasedVideoClosed();
  void onRewardedVideoFinished(double amount, const std::string& name);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void onRewardedVideoShown();
  void onRewardedVideoClicked();
  void onRewardedVideoExpired();
  void RequestRewardBasedVideo() {}

 private:
  void grantAndRefresh();
  void showButtons(bool on);

  int32_t tip = 0;  // reward kind of the last request
};

}  // namespace game
