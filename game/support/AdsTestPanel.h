#pragma once
// An on-screen panel for trying the ad layer on a device: switches the first network's
// ad units between its published test units and no unit, picks the banner mode, opens
// the native-ad panel, turns the first adapter's log lines on and off, shows the
// in-house banner and opens the store page. Each button is green while its thing is on
// and red while it is off.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/math/math.h"
#include "engine/ui/ui_controls.h"

namespace game {

class AdsTestPanel : public engine::Behaviour {
 public:
  static constexpr engine::vec4 kOn{0.f, 1.f, 0.f, 1.f};
  static constexpr engine::vec4 kOff{1.f, 0.f, 0.f, 1.f};

  // The first network's published test units.
  static constexpr const char* kTestAppOpen = "ca-app-pub-3940256099942544/3419835294";
  static constexpr const char* kTestBanner = "ca-app-pub-3940256099942544/6300978111";
  static constexpr const char* kTestInterstitial = "ca-app-pub-3940256099942544/1033173712";
  static constexpr const char* kTestRewarded = "ca-app-pub-3940256099942544/5224354917";
  static constexpr const char* kTestRewardedInterstitial = "ca-app-pub-3940256099942544/5354046379";

  engine::Ref<engine::SceneObject> NativeAdsController;
  engine::Ref<engine::UiButton> AppOpenButton, BannerButton, InterstitialButton, RewardedButton,
      RewardedInterstitialButton, NativeButton, AdmobNativeButton;
  engine::Ref<engine::UiButton> ShowTopBanner, ShowSmartBanner, DisableBanner;

  void onStart() override;

  void CheckAOstatus();
  void CheckBannerStatus();
  void ToggleBanner(int i);
  void ToggleAppOpenID();
  void ToggleBannerID();
  void ToggleInterstitialID();
  void ToggleRewardedID();
  void ToggleRewardedInterID();
  void ToggleNativeBannerID();
  void ToggleAdmobNativeID();
  void ToggleNativeAdsController();
  void ToggleAdmobLogger();
  void ShowInhouse();
  void RateUs();

  // The state flags, for a display of the panel.
  bool bannerState() const { return BannerState; }
  bool interstitialState() const { return InterstitialState; }
  bool rewardedState() const { return RewardedState; }
  bool rewardedInterstitialState() const { return RewardedInterstitialState; }
  bool nativeState() const { return NativeState; }
  bool admobNativeState() const { return AdmobNativeState; }
  bool nativeAdsControllerState() const { return NativeAdsControllerState; }
  bool admobLoggerState() const { return AdmobLoggerState; }

  // The colour a button's image shows (its target graphic).
  static void SetColor(const engine::Ref<engine::UiButton>& button, const engine::vec4& color);

 private:
  // Flips a unit toggle: on sets the test unit, off empties the field.
  void toggleUnit(bool& state, const engine::Ref<engine::UiButton>& button, std::string& field, const char* testUnit);

  bool NativeAdsControllerState = false;
  bool AdmobLoggerState = false;
  bool BannerState = false;
  bool InterstitialState = false;
  bool RewardedState = false;
  bool RewardedInterstitialState = false;
  bool NativeState = false;
  bool AdmobNativeState = false;
};

}  // namespace game
