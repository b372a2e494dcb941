#pragma once
// The one entry point for every ad request. For each request it decides whether the
// opportunity shows anything (stored counters, frequency), which network order applies
// (region flag, memory class, provider key) and which loaded format to show; when
// nothing is loaded it asks the adapters to load, shows the in-house full-screen window
// and takes the banners down. It never loads or draws an ad itself.
//
// Every decision is written to the trace under the word "adpolicy":
//   "skip <why>"                      ShowAds let the opportunity pass (first-show,
//                                     second-ad, less-ads) or the region shows nothing
//   "<chain> picks <format>"          a chain found a ready format and asked for it
//                                     (the network traces "ad shown ..." once it is up)
//   "<chain> fallback"                nothing in the chain was ready
//   "banner request admob|inhouse"    a top banner was asked of the network / in-house
//   "banner skip withheld|mode-none|region <n>"   no banner: permission off, mode None
//   "native request admob|inhouse"    the native-style banner was asked for
//   "app-open skip counters|region <n>", "app-open network", "app-open inhouse"
//                                     the app-open decision (the adapter adds its own:
//                                     "app-open gate-closed", "app-open show",
//                                     "app-open inhouse-big", "app-open none")
// Formats: AL-I, AL-R (second network), AM-I, AM-I2, AM-RI, AM-R (first network).
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "game/adbase/AdPolicyHooks.h"

namespace game {

class AdmobAdsManager;
class AppLovinAdsManager;

class AddsCalling : public engine::Behaviour, public AdPolicyHooks {
 public:
  // Taken from the adapters' shared instances when the policy's scene starts.
  engine::Ref<AdmobAdsManager> _AdmobAdsManager;
  engine::Ref<AppLovinAdsManager> _AppLovinAdsManager;

  // The first policy created while no other lives; null when there is none.
  static AddsCalling* Instance() { return _Instance.get(); }

  void onCreated() override;
  void onStart() override;
  void onDestroyed() override;

  // One interstitial opportunity, through the skip gate.
  void ShowAds();
  // A full-screen ad now: the network choice without the gate.
  void ShowInAppsAdds();
  void ShowRewardedAds();
  void AdmobRewardedAds();
  void ShowBanner() override;
  void ShowNativeAd() override;
  void ShowAppOpenAd() override;
  void ShowRating();
  void MoreGames();
  void RateAtAppstore() {}
  void RateHere() {}
  bool CanShowAd();
  bool InhouseDisabled() override;
  // Unpauses the game for half a second of real time while another screen takes over.
  void SetTime();

  // The chains, in the order their names give.
  enum class Chain {
    AppLovinAdmobAds,
    AdmobAppLovinAds,
    AdmobAds,
    AppLovinAds,
    AppLovinAdmobRewardedAds,
    AdmobAppLovinRewardedAds,
    AppLovinRewardedAds,
    AdmobRewardedAds,
  };
  static const char* chainName(Chain chain);
  void RunChain(Chain chain);

 private:
  enum class Request { Interstitial, Rewarded };
  // False when the region flag allows no ad at all.
  bool NetworkChoice(Request request);
  void AppOpenState(bool status);
  AdmobAdsManager* admob() const;
  AppLovinAdsManager* applovin() const;
  void ResetCountdown();
  void openOwnStorePage();
  void note(const std::string& text);
  engine::Routine SetTimeRoutine();

  static inline engine::Ref<AddsCalling> _Instance;
};

}  // namespace game
