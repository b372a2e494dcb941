#pragma once
// The second ad network: starts its SDK 3 s after launch (never on a low-memory device),
// keeps an interstitial and a rewarded ad loaded, shows them when the placement policy
// asks and reloads after each. Its reload pass also reloads the first network's
// full-screen ads (outside Russia), and it opens and closes that network's app-open gate.
// The SDK keeps the loaded ads per unit; this holds none.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "game/adbase/AdPolicyHooks.h"

namespace sdk::maxads {
struct AdInfo;
struct ErrorInfo;
struct Reward;
struct SdkConfiguration;
}  // namespace sdk::maxads

namespace game {

class AppLovinAdsManager : public engine::Behaviour, public AdLoaderHooks {
 public:
  bool ShowDebug = false;  // Logger writes only when set

  // The first adapter created while no other lives; null when there is none.
  static AppLovinAdsManager* Instance() { return _Instance.get(); }

  void onCreated() override;
  void onStart() override;
  void onDestroyed() override;

  engine::Routine Init();

  void InitializeInterstitialAds();
  void LoadInterstitial();
  bool isInterstitialLoaded() const;
  void ShowInterstitial();

  void InitializeRewardedAds();
  bool isRewardedLoaded() const;
  void LoadRewardedAd();
  void ShowRewardedAd();

  // Never touches the time scale: the pass waits for game time to run.
  void LoadAds() override;
  engine::Routine LoadingAds();

  // Opens (true) or closes (false) the first network's app-open gate.
  void AppOpenState(bool status);

  void ShowBanner();
  void HideBanner();
  engine::Routine ShowInHouseBanner();
  void ShowNativeBanner();
  void HideNativeBanner();
  engine::Routine ShowInHouseNative();
  bool NativeStatus() const { return NativeState; }

  void OpenDebugger();
  void Logger(const std::string& str) const;
  void ClearMemory();

  // SDK event handlers.
  void OnSdkInitialized(const sdk::maxads::SdkConfiguration& config);
  void OnInterstitialLoadedEvent(const std::string& adUnitId, const sdk::maxads::AdInfo& adInfo);
  void OnInterstitialLoadFailedEvent(const std::string& adUnitId, const sdk::maxads::ErrorInfo& errorInfo);
  void OnInterstitialDisplayedEvent(const std::string& adUnitId, const sdk::maxads::AdInfo& adInfo);
  void OnInterstitialAdFailedToDisplayEvent(const std::string& adUnitId, const sdk::maxads::ErrorInfo& errorInfo,
                                            const sdk::maxads::AdInfo& adInfo);
  void OnInterstitialHiddenEvent(const std::string& adUnitId, const sdk::maxads::AdInfo& adInfo);
  void OnInterstitialClickedEvent(const std::string& adUnitId, const sdk::maxads::AdInfo& adInfo);
  void OnRewardedAdLoadedEvent(const std::string& adUnitId, const sdk::maxads::AdInfo& adInfo);
  void OnRewardedAdLoadFailedEvent(const std::string& adUnitId, const sdk::maxads::ErrorInfo& errorInfo);
  void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const sdk::maxads::AdInfo& adInfo);
  void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const sdk::maxads::ErrorInfo& errorInfo,
                                        const sdk::maxads::AdInfo& adInfo);
  void OnRewardedAdHiddenEvent(const std::string& adUnitId, const sdk::maxads::AdInfo& adInfo);
  void OnRewardedAdClickedEvent(const std::string& adUnitId, const sdk::maxads::AdInfo& adInfo);
  void OnRewardedAdRevenuePaidEvent(const std::string& adUnitId, const sdk::maxads::AdInfo& adInfo);
  void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const sdk::maxads::Reward& reward,
                                       const sdk::maxads::AdInfo& adInfo);
  void OnBannerAdLoadedEvent(const std::string& adUnitId, const sdk::maxads::AdInfo& adInfo);
  void OnBannerAdLoadFailedEvent(const std::string& adUnitId, const sdk::maxads::ErrorInfo& errorInfo);
  void OnMRecAdLoadedEvent(const std::string& adUnitId, const sdk::maxads::AdInfo& adInfo);
  void OnMRecAdLoadFailedEvent(const std::string& adUnitId, const sdk::maxads::ErrorInfo& errorInfo);

 private:
  static bool LowMemory();
  // Handlers are subscribed once per adapter and removed when it goes, so repeated
  // banner requests do not stack them.
  template <class Event, class Fn>
  void subscribe(Event& event, Fn fn);

  engine::RoutineHandle LoadingCoroutine;
  std::string bannerAdUnitId;  // no unit is configured for these two: they always fall
  std::string mrecAdUnitId;    // back to the in-house windows
  bool NativeState = false;

  bool initSubscribed = false;
  bool interstitialSubscribed = false;
  bool rewardedSubscribed = false;
  bool bannerSubscribed = false;
  bool mrecSubscribed = false;
  std::vector<std::function<void()>> unsubscribe;

  static inline engine::Ref<AppLovinAdsManager> _Instance;
};

}  // namespace game
