#pragma once
// The loading screen's ad trigger. It switches the loader on and goes away; from the
// second play on it also gives the policy one interstitial opportunity, so a player's
// very first drive starts without an ad.
#include "engine/core/behaviour.h"

namespace game {

class CallAndShowInterstitial : public engine::Behaviour {
 public:
  void onStart() override;

  // Ad-event handlers that only write their lines; nothing connects them.
  void HandleAdLoaded();
  void HandleAdOpened();
  void HandleAdClicked();
  void HandleAdExpired();
  void HandleAdClosed() {}
  void HandleAdFailedToLoad() {}

 private:
  void startLoader();

  bool ShowOnce = false;
};

}  // namespace game
