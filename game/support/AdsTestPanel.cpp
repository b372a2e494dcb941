/*
 * Ties the buttons' colours to the ad settings they switch. The app-open and banner choices live
 * in the store, so onStart replays them into AddIds and Adds and paints the buttons to match. The
 * other switches are plain members that begin as off and last only as long as the panel; nothing
 * reads them back from the settings they change.
 */
#include "game/support/AdsTestPanel.h"

#include "engine/core/engine.h"
#include "engine/store/store.h"
#include "game/adbase/AddIds.h"
#include "game/adbase/Adds.h"
#include "game/adbase/IH_AdsManager.h"
#include "game/adnetworks/AdNetworkUtils.h"
#include "game/adnetworks/AdmobAdsManager.h"
#include "game/core/StoreKeys.h"
#include "game/support/AppstoreHandler.h"

namespace game {

void AdsTestPanel::onStart() {
  CheckAOstatus();
  CheckBannerStatus();
}

// A button left unset, or one without a target graphic, is skipped, so callers need no checks of
// their own.
void AdsTestPanel::SetColor(const engine::Ref<engine::UiButton>& button, const engine::vec4& color) {
  if (engine::UiButton* b = button.get())
    if (engine::UiGraphic* image = b->targetGraphic()) image->color = color;
}

void AdsTestPanel::CheckAOstatus() {
  // The stored number is inverted: 1 means off and empties the unit, while any other value puts
  // the test unit in.
  if (store().getInt(keys::ToggleAO) == 1) {
    SetColor(AppOpenButton, kOff);
    AddIds::AdmobAOId.clear();
  } else {
    SetColor(AppOpenButton, kOn);
    AddIds::AdmobAOId = kTestAppOpen;
  }
}

void AdsTestPanel::CheckBannerStatus() {
  // Adds may not exist yet; the colours still follow the stored mode then, and only the assignment
  // to its Banner is left out.
  Adds* adds = Adds::Instance();
  switch (store().getInt(keys::Banner)) {
    case 0:
      SetColor(ShowSmartBanner, kOff);
      SetColor(ShowTopBanner, kOff);
      SetColor(DisableBanner, kOn);
      if (adds) adds->Banner = Adds::BannerType::None;
      break;
    case 1:
      SetColor(ShowSmartBanner, kOff);
      SetColor(ShowTopBanner, kOn);
      SetColor(DisableBanner, kOff);
      if (adds) adds->Banner = Adds::BannerType::TopBanner;
      break;
    case 2:
      SetColor(ShowSmartBanner, kOn);
      SetColor(ShowTopBanner, kOff);
      SetColor(DisableBanner, kOff);
      if (adds) adds->Banner = Adds::BannerType::SmartBanner;
      break;
    default: break;  // an unknown mode leaves everything as it is
  }
}

void AdsTestPanel::ToggleBanner(int i) {
  // The store is written first because CheckBannerStatus reads the mode back from it.
  // ToggleBanner(1) thus turns the top banner's button green and the other two red.
  store().setInt(keys::Banner, i);
  CheckBannerStatus();
}

void AdsTestPanel::ToggleAppOpenID() {
  // Only the stored choice and the colour change here; the unit follows at the next
  // CheckAOstatus (the panel's next start).
  auto& s = store();
  if (s.getInt(keys::ToggleAO) != 0) {
    s.setInt(keys::ToggleAO, 0);
    SetColor(AppOpenButton, kOn);
  } else {
    s.setInt(keys::ToggleAO, 1);
    SetColor(AppOpenButton, kOff);
  }
}

void AdsTestPanel::toggleUnit(bool& state, const engine::Ref<engine::UiButton>& button, std::string& field,
                              const char* testUnit) {
  // The flag alone decides the direction, not what the field holds. The first press therefore
  // replaces an id already there with the test unit, and the second leaves the field empty rather
  // than bringing the earlier id back.
  state = !state;
  SetColor(button, state ? kOn : kOff);
  field = state ? testUnit : "";
}

void AdsTestPanel::ToggleBannerID() { toggleUnit(BannerState, BannerButton, AddIds::AdmobBannerId, kTestBanner); }

void AdsTestPanel::ToggleInterstitialID() {
  toggleUnit(InterstitialState, InterstitialButton, AddIds::AdmobInterstitialId, kTestInterstitial);
}

void AdsTestPanel::ToggleRewardedID() { toggleUnit(RewardedState, RewardedButton, AddIds::AdmobRVId, kTestRewarded); }

void AdsTestPanel::ToggleRewardedInterID() {
  toggleUnit(RewardedInterstitialState, RewardedInterstitialButton, AddIds::AdmobRVInt, kTestRewardedInterstitial);
}

// The native-style banner uses the top banner's test unit.
void AdsTestPanel::ToggleNativeBannerID() {
  toggleUnit(NativeState, NativeButton, AddIds::AdmobNativeBannerId, kTestBanner);
}

void AdsTestPanel::ToggleAdmobNativeID() {
  AdmobNativeState = !AdmobNativeState;
  SetColor(AdmobNativeButton, AdmobNativeState ? kOn : kOff);
}

void AdsTestPanel::ToggleNativeAdsController() {
  NativeAdsControllerState = !NativeAdsControllerState;
  // The flag starts as false whatever the object's real state, so the first press always asks for
  // active.
  if (auto* panel = NativeAdsController.get()) panel->setActive(NativeAdsControllerState);
}

void AdsTestPanel::ToggleAdmobLogger() {
  AdmobLoggerState = !AdmobLoggerState;
  if (auto* admob = AdmobAdsManager::Instance()) admob->ShowDebug = AdmobLoggerState;
}

void AdsTestPanel::ShowInhouse() { AdNetworkUtils::ShowInHouse(&IH_AdsManager::SmartBanner); }

void AdsTestPanel::RateUs() {
  // Instance makes the handler on first use but answers null once one has been destroyed, hence
  // the check.
  if (auto* handler = AppstoreHandler::Instance(engine())) handler->openAppInStore(AddIds::AppleAppID);
}

}  // namespace game
