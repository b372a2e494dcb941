/*
 * Decides which ad answers each request from the game. Interstitial requests first pass counters
 * kept in the store; then region, memory and preferred provider select a chain, and the first
 * ready format in it is shown. If none is ready, the networks reload and an in-house ad appears.
 * Banner, native and app-open requests choose by region between AdMob and the in-house windows.
 * Chains close the app-open gate before showing, and a successful pick leaves its reopening to the
 * adapters' reloads.
 */
#include "game/ads/AddsCalling.h"

#include <array>
#include <vector>

#include "engine/core/engine.h"
#include "engine/store/store.h"
#include "game/adbase/AddIds.h"
#include "game/adbase/Adds.h"
#include "game/adbase/IH_AdsManager.h"
#include "game/adnetworks/AdNetworkUtils.h"
#include "game/adnetworks/AdmobAdsManager.h"
#include "game/adnetworks/AppLovinAdsManager.h"
#include "game/adnetworks/NativeAdsManager.h"
#include "game/ads/WatchAdController.h"
#include "game/core/StoreKeys.h"
#include "sdk/packages/package_manager.h"

namespace game {

namespace {

constexpr const char* kTraceWord = "adpolicy";

// AL = the second network (AppLovin), AM = the first (AdMob).
enum class Format { AL_I, AL_R, AM_I, AM_I2, AM_RI, AM_R };

const char* formatName(Format f) {
  switch (f) {
    case Format::AL_I: return "AL-I";
    case Format::AL_R: return "AL-R";
    case Format::AM_I: return "AM-I";
    case Format::AM_I2: return "AM-I2";
    case Format::AM_RI: return "AM-RI";
    case Format::AM_R: return "AM-R";
  }
  return "?";
}

// One row of the policy: the formats in order of preference, and which networks to reload when
// none of them is ready.
struct ChainPlan {
  AddsCalling::Chain chain;
  const char* name;
  std::vector<Format> order;
  bool loadsAdmob;  // fallback reloads, AdMob first when both
  bool loadsAppLovin;
};

using C = AddsCalling::Chain;
using F = Format;

// Rows must stand in the numeric order of Chain, because planOf uses the enumerator as an index.
// The chain field in each row is not checked, so a misplaced row would silently run another chain.
const std::array<ChainPlan, 8>& chains() {
  static const std::array<ChainPlan, 8> table{{
      {C::AppLovinAdmobAds, "AppLovinAdmobAds", {F::AL_I, F::AM_I, F::AM_I2, F::AM_RI, F::AM_R, F::AL_R}, true, true},
      {C::AdmobAppLovinAds, "AdmobAppLovinAds", {F::AM_I, F::AM_I2, F::AM_RI, F::AM_R, F::AL_I, F::AL_R}, true, true},
      {C::AdmobAds, "AdmobAds", {F::AM_I, F::AM_I2, F::AM_RI, F::AM_R}, true, false},
      {C::AppLovinAds, "AppLovinAds", {F::AL_I, F::AL_R}, false, true},
      {C::AppLovinAdmobRewardedAds, "AppLovinAdmobRewardedAds", {F::AL_R, F::AM_RI, F::AM_R, F::AL_I}, true, true},
      {C::AdmobAppLovinRewardedAds, "AdmobAppLovinRewardedAds", {F::AM_RI, F::AM_R, F::AL_R, F::AL_I}, true, true},
      {C::AppLovinRewardedAds, "AppLovinRewardedAds", {F::AL_R, F::AL_I}, false, true},
      {C::AdmobRewardedAds, "AdmobRewardedAds", {F::AM_RI, F::AM_R}, true, false},
  }};
  return table;
}

const ChainPlan& planOf(C chain) { return chains()[static_cast<size_t>(chain)]; }

// A missing adapter counts as not ready, so a chain simply passes over its formats.
bool ready(Format f, const AdmobAdsManager* admob, const AppLovinAdsManager* max) {
  switch (f) {
    case F::AL_I: return max && max->isInterstitialLoaded();
    case F::AL_R: return max && max->isRewardedLoaded();
    case F::AM_I: return admob && admob->isInterstitialLoaded();
    case F::AM_I2: return admob && admob->isSecondInterstitialLoaded();
    case F::AM_RI: return admob && admob->isRewardedInterstitialLoaded();
    case F::AM_R: return admob && admob->isRewardedLoaded();
  }
  return false;
}

// Uses the adapters without null checks. Call it only after ready has returned true for the same
// format and the same pointers.
void show(Format f, AdmobAdsManager* admob, AppLovinAdsManager* max) {
  switch (f) {
    case F::AL_I: max->ShowInterstitial(); break;
    case F::AL_R: max->ShowRewardedAd(); break;
    case F::AM_I: admob->ShowInterstitial(); break;
    case F::AM_I2: admob->ShowSecondInterstitial(); break;
    case F::AM_RI: admob->ShowRewardedInterstitial(); break;
    case F::AM_R: admob->ShowRewardedAd(); break;
  }
}

// What the policy reads of the ad settings; without the component, its own defaults.
Adds::AdsPercentage frequency() {
  const Adds* adds = Adds::Instance();
  return adds ? adds->Ads : Adds::AdsPercentage::P100;
}

Adds::AdPrefKey providerKey() {
  const Adds* adds = Adds::Instance();
  return adds ? adds->PrefKey : Adds::AdPrefKey::Max;
}

}  // namespace

const char* AddsCalling::chainName(Chain chain) { return planOf(chain).name; }

void AddsCalling::onCreated() {
  // Only the first policy becomes the shared instance and receives the hooks; a duplicate stays
  // unregistered.
  if (_Instance) return;
  _Instance = this;
  AdPolicyHooks::Register(*this, *this);
}

void AddsCalling::onStart() {
  _AdmobAdsManager = AdmobAdsManager::Instance();
  _AppLovinAdsManager = AppLovinAdsManager::Instance();
}

void AddsCalling::onDestroyed() { AdPolicyHooks::Unregister(*this); }

// An adapter made after the policy started (or replaced since) is still reached through
// its shared instance rather than leaving the request unanswered.
AdmobAdsManager* AddsCalling::admob() const {
  if (auto* a = _AdmobAdsManager.get()) return a;
  return AdmobAdsManager::Instance();
}

AppLovinAdsManager* AddsCalling::applovin() const {
  if (auto* a = _AppLovinAdsManager.get()) return a;
  return AppLovinAdsManager::Instance();
}

void AddsCalling::note(const std::string& text) { engine().trace(kTraceWord, text); }

void AddsCalling::AppOpenState(bool status) {
  if (auto* max = applovin()) {
    // Both branches end at the same flag on the AdMob adapter; this one merely goes through the
    // second adapter.
    max->AppOpenState(status);
  } else if (auto* a = admob()) {
    a->CanShowAppOpen = status;  // what the second adapter's operation would have done
  }
}

void AddsCalling::ResetCountdown() {
  if (auto* countdown = WatchAdController::Instance(engine())) countdown->ResetTimer();
}

// Interstitial opportunity.

void AddsCalling::ShowAds() {
  auto& s = store();
  // The first request only sets the counter. With AdsMissCount 1 the second-ad skip is marked as
  // used at once, so request two can show an ad. With 0, request two is skipped as well and
  // request three is the first that can.
  if (s.getInt(keys::Show_Ads) == 0) {
    s.setInt(keys::Show_Ads, 1);
    if (AddIds::AdsMissCount == 1) s.setInt(keys::Miss_Second_Ad, 1);
    note("skip first-show");
    return;
  }
  if (AddIds::AdsMissCount == 0 && s.getInt(keys::Miss_Second_Ad) == 0) {
    s.setInt(keys::Miss_Second_Ad, 1);
    note("skip second-ad");
    return;
  }
  // At P50 every other request is dropped: LessAds 0 lets one through and becomes 1, and the next
  // finds 1, resets it to 0 and returns.
  const bool half = frequency() == Adds::AdsPercentage::P50;
  if (half && s.getInt(keys::LessAds) == 1) {
    s.setInt(keys::LessAds, 0);
    note("skip less-ads");
    return;
  }
  NetworkChoice(Request::Interstitial);
  if (half) s.setInt(keys::LessAds, 1);
  // Skipped requests return earlier, so they leave the countdown running.
  ResetCountdown();
}

// Goes past the first-show, second-ad and half-rate skips, and leaves the countdown alone.
void AddsCalling::ShowInAppsAdds() {
  AppOpenState(false);
  NetworkChoice(Request::Interstitial);
}

// Rewarded requests also ignore the skip counters, but do restart the countdown.
void AddsCalling::ShowRewardedAds() {
  AppOpenState(false);
  NetworkChoice(Request::Rewarded);
  ResetCountdown();
}

// Runs its chain directly, without regard to region, memory or preferred provider.
void AddsCalling::AdmobRewardedAds() { RunChain(Chain::AdmobRewardedAds); }

bool AddsCalling::NetworkChoice(Request request) {
  const int region = store().getInt(keys::IsRussia);
  const bool rewarded = request == Request::Rewarded;
  // Region 1 uses the second network only. This is tested before memory, so a low-memory device
  // there gets these chains as well.
  if (region == 1) {
    RunChain(rewarded ? Chain::AppLovinRewardedAds : Chain::AppLovinAds);
    return true;
  }
  // Any value other than 0 or 1 runs no chain, and false tells the caller so.
  if (region != 0) {
    note("skip region " + std::to_string(region));
    return false;
  }
  // Low-memory devices load no rewarded formats, so a rewarded request gets the
  // interstitial chain there.
  if (AdNetworkUtils::LowMemory()) {
    RunChain(Chain::AdmobAds);
  } else if (providerKey() == Adds::AdPrefKey::Max) {
    RunChain(rewarded ? Chain::AppLovinAdmobRewardedAds : Chain::AppLovinAdmobAds);
  } else {
    RunChain(rewarded ? Chain::AdmobAppLovinRewardedAds : Chain::AdmobAppLovinAds);
  }
  return true;
}

void AddsCalling::RunChain(Chain chain) {
  const ChainPlan& plan = planOf(chain);
  AppOpenState(false);
  // Looked up once, so that ready and show work on the same adapters.
  AdmobAdsManager* a = admob();
  AppLovinAdsManager* max = applovin();
  for (Format f : plan.order) {
    // In AppLovinAdmobAds, with AL-I empty and both AM-I and AM-I2 loaded, AM-I is shown and AM-I2
    // is kept for a later request.
    if (!ready(f, a, max)) continue;
    // Showing ends the chain; the gate stays closed until an adapter's reload opens it.
    // A show that the adapter declines does not move on to the next format.
    note(std::string(plan.name) + " picks " + formatName(f));
    show(f, a, max);
    return;
  }
  note(std::string(plan.name) + " fallback");
  // Reloads prepare the next request; the present one is answered by the in-house ad below.
  if (plan.loadsAdmob && a) a->LoadAds();
  if (plan.loadsAppLovin && max) max->LoadAds();
  AdNetworkUtils::ShowInHouse(&IH_AdsManager::InHouseAd);
  if (a) {
    // The network banners are taken down so they do not share the screen with the in-house ad.
    a->HideNativeBanner();
    a->HideBanner();
  }
  // No network ad is covering the screen, so the gate opens now rather than after a reload.
  AppOpenState(true);
}

// Banners.

void AddsCalling::ShowBanner() {
  // Without the native-ad manager there is nobody to withhold the permission.
  const NativeAdsManager* natives = NativeAdsManager::Instance();
  if (natives && !natives->CanShowBanner) return note("banner skip withheld");
  if (AdNetworkUtils::BannerMode() == Adds::BannerType::None) return note("banner skip mode-none");
  AdmobAdsManager* a = admob();
  if (!a) return;
  const int region = store().getInt(keys::IsRussia);
  if (region == 0) {
    note("banner request admob");
    a->RequestBanner();
  } else if (region == 1) {
    note("banner request inhouse");
    // Region 1 borrows only the adapter's fallback routine; no network banner is requested.
    startRoutine(a->ShowInHouseBanner());
  } else {
    note("banner skip region " + std::to_string(region));
  }
}

void AddsCalling::ShowNativeAd() {
  AdmobAdsManager* a = admob();
  // Both routes below use the AdMob adapter, so without it not even the in-house version appears.
  if (!a) return;
  const int region = store().getInt(keys::IsRussia);
  if (region == 0) {
    note("native request admob");
    a->RequestNativeBanner();
  } else if (region == 1) {
    note("native request inhouse");
    startRoutine(a->ShowNativeInhouse());
  }
}

// App open.

void AddsCalling::ShowAppOpenAd() {
  auto& s = store();
  // App-open ads wait until both opening skips of ShowAds are used up. Either counter at another
  // value ends the request.
  if (s.getInt(keys::Show_Ads) != 1 || s.getInt(keys::Miss_Second_Ad) != 1) return note("app-open skip counters");
  const int region = s.getInt(keys::IsRussia);
  if (region == 0) {
    note("app-open network");
    AdNetworkUtils::HideInHouse(&IH_AdsManager::Big);
    // Lifts a paused or slowed time scale for a moment before the ad is requested.
    SetTime();
    if (auto* a = admob()) a->ShowAppOpenAd();
  } else if (region == 1) {
    note("app-open inhouse");
    AdNetworkUtils::ShowInHouse(&IH_AdsManager::Big);
  } else {
    note("app-open skip region " + std::to_string(region));
  }
}

// Store page and the time-scale guard.

void AddsCalling::ShowRating() {
  SetTime();
  openOwnStorePage();
}

void AddsCalling::MoreGames() { openOwnStorePage(); }

void AddsCalling::openOwnStorePage() {
  // The details page of this app, "/store/apps/details?id=<package>".
  sdk::packages::openStorePage(engine(), AddIds::Package);
}

// Turns true with the first ShowAds call, although that call itself shows nothing.
bool AddsCalling::CanShowAd() { return store().getInt(keys::Show_Ads) != 0; }

bool AddsCalling::InhouseDisabled() {
  const Adds* adds = Adds::Instance();
  // Without the settings component in-house ads count as enabled.
  return adds && adds->DisableInhouse == Adds::InhouseStatus::Yes;
}

void AddsCalling::SetTime() { startRoutine(SetTimeRoutine()); }

engine::Routine AddsCalling::SetTimeRoutine() {
  const float saved = clock().timeScale();
  // Only a slower or stopped clock is raised: a scale of 0 becomes 1 for half a real second and
  // then 0 again, while a scale of 2 stays 2.
  if (saved < 1.f) clock().setTimeScale(1.f);
  co_await engine::waitRealSeconds(0.5);
  clock().setTimeScale(saved);
}

}  // namespace game
