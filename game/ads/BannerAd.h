#pragma once
// The banner holder on "AdObj": made by the menu's first visit, then kept across scene
// loads. The play HUD asks it for the banner while paused and takes it down again; once
// it has asked for one, banners stay hidden whenever the main menu is the loaded scene.
#include "game/driving/BannerControls.h"

namespace game {

class BannerAd : public BannerControls {
 public:
  void onStart() override;
  void onFrame() override;

  void LoadBannerAd() override;
  void DestroyBanner() override;
  void RequestBanner();

  // Banner events; nothing connects them.
  void HandleAdFailedToLoad();
  void HandleAdOpened();
  void HandleAdClicked();
  void HandleAdExpired();

 private:
  void hideBanners();
};

}  // namespace game
