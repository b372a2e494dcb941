/*
 * Brings up the whole ad layer on simulated networks, with the outcome of each full-screen load
 * decided beforehand. The constructor works in a strict order: log capture and engine, settings
 * and stored values, load outcomes, the caller's hook, then the components from ad settings to
 * policy. Afterwards a test steps frames, takes a mark in the trace, triggers something and looks
 * only at the lines after the mark. Full-screen ads stay up until closed by hand, so a test
 * controls when each one ends.
 */
#include "support/ad_policy_world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include "engine/store/store.h"
#include "game/adbase/AdSettings.h"
#include "game/adbase/AddIds.h"
#include "game/adnetworks/AdmobAdsManager.h"
#include "game/adnetworks/AppLovinAdsManager.h"
#include "game/adnetworks/NativeAdsManager.h"
#include "game/ads/AdPolicySettings.h"
#include "game/ads/AddsCalling.h"
#include "game/promo/CrossPromoController.h"
#include "game/promo/Utils.h"
#include "sdk/core/sdk_host.h"
#include "sdk/maxads/max_sdk.h"
#include "sdk/mobileads/mobile_ads.h"
#include "sdk/sdk_settings.h"

namespace adpolicy_test {

namespace {

using Slot = engine::Ref<game::CrossPromoController> game::IH_AdsManager::*;

std::string freshDir() {
  std::random_device rd;
  auto dir = std::filesystem::temp_directory_path() /
             ("korvanta-adpolicy-" + std::to_string(rd()) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

// Called by the PNG writer with context pointing at the output string; appending keeps the pieces
// in order.
void appendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

std::string iconPng() {
  std::vector<unsigned char> pixels(4 * 4 * 4, 200);
  std::string out;
  stbi_write_png_to_func(appendBytes, &out, 4, 4, 4, pixels.data(), 16);
  return out;
}

struct SlotPlan {
  Slot slot;
  game::InHouse kind;
  const char* name;
};

// Drives both slot loops in the constructor: the first writes the cached files, the second builds
// the windows. The name also gives each slot its own app id, such as com.maker.Big, so a promoted
// app can be traced back to its slot.
const SlotPlan kSlots[] = {
    {&game::IH_AdsManager::Big, game::InHouse::Big, "Big"},
    {&game::IH_AdsManager::Native, game::InHouse::Native, "Native"},
    {&game::IH_AdsManager::TopBanner, game::InHouse::TopBanner, "TopBanner"},
    {&game::IH_AdsManager::SmartBanner, game::InHouse::SmartBanner, "SmartBanner"},
    {&game::IH_AdsManager::InHouseAd, game::InHouse::InhouseAd, "InHouseAd"},
};

// Every load of the unit fails except those marked to fill, in load order.
void plan(sdk::AdNetworkSim& sim, const std::string& unit, std::initializer_list<bool> fills) {
  // A rate of 0 covers the loads after the forced ones are used up. With {true, false} the first
  // load fills, the second fails, and every later one fails through the rate.
  sim.setFillRate(unit, 0.0);
  for (bool fill : fills) sim.forceNext(unit, fill ? sdk::LoadOutcome::Fill : sdk::LoadOutcome::NoFill);
}

}  // namespace

// The id is pasted into the JSON as it is, so it must not contain quotes or backslashes. A failed
// write records a test failure and leaves only this function; the caller carries on.
void writeCachedPromo(const std::string& dataDir, game::InHouse kind, const std::string& appId) {
  const std::string descriptor =
      R"({"AppsList-Android":[{"AppTitle":"Other game","IconUrl":"https://promo.invalid/icon.png","Id":")" + appId +
      R"("}]})";
  ASSERT_TRUE(game::Utils::WriteFile(game::Utils::GetSettingsFilePath(dataDir, kind), descriptor));
  ASSERT_TRUE(game::Utils::WriteFile(game::Utils::GetImagePath(dataDir, appId), iconPng()));
}

PolicyWorld::PolicyWorld(PolicyOptions o) {
  // Resetting the log drops its sinks, so it has to happen before the capture is made.
  engine::Log::reset();
  engine::Log::setConsole(false);
  log_ = std::make_unique<engine::LogCapture>();
  dataDir_ = freshDir();
  engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{7, dataDir_});
  engine::Engine& e = *engine_;
  // Drops the leading frame number by cutting after the first space, so lines compare equal
  // whichever frame they came from.
  e.setTraceSink([this](const std::string& line) { trace_.push_back(line.substr(line.find(' ') + 1)); });

  auto& s = e.settings();
  sdk::registerSdkSettings(s);
  game::registerAdSettings(s);
  game::registerAdPolicySettings(s);
  s.set("sdk.configDir", "");
  s.set("ads.AdmobInterstitialId", kAmInterstitial);
  s.set("ads.AdmobInterstitialIdStatic", kAmInterstitialStatic);
  s.set("ads.AdmobRVId", kAmRewarded);
  s.set("ads.AdmobRVInt", kAmRewardedInterstitial);
  s.set("ads.AdmobAOId", kAmAppOpen);
  // Both app-open settings name the same unit, so the one plan below covers whichever of them is
  // used.
  s.set("ads.AdmobAOIdStatic", kAmAppOpen);
  s.set("ads.AdmobBannerId", kAmBanner);
  s.set("ads.AdmobNativeBannerId", kAmNativeBanner);
  s.set("ads.AppLovinInterstitialId", kAlInterstitial);
  s.set("ads.AppLovinRVId", kAlRewarded);
  s.set("ads.ApplovinSdkKey", std::string(86, 'k'));

  auto& store = e.store();
  store.setInt("IsRussia", o.region);
  // When this is off the two keys are not written at all, which leaves the store as on a very
  // first launch.
  if (o.launched) {
    store.setInt("Show_Ads", 1);
    store.setInt("Miss_Second_Ad", 1);
  }

  // Quick, fixed answers; full-screen ads stay up until a case closes them.
  auto& am = sdk::mobileads::MobileAds::of(e).simulation();
  // 0.05 s is three frames, so even several loads in a row are answered well within the 4.5 s of
  // settle().
  am.setLatency(0.05);
  am.setShowSeconds(0);
  // A low-memory device uses the static interstitial unit, so the planned outcomes have to go to
  // that one.
  const std::string amI = o.lowMemory ? kAmInterstitialStatic : kAmInterstitial;
  // Two outcomes are planned here because a case may need a second interstitial after the first.
  // With amI false and amI2 true, the first load fails and the retry fills.
  plan(am, amI, {o.ready.amI, o.ready.amI2});
  plan(am, kAmRewarded, {o.ready.amR});
  plan(am, kAmRewardedInterstitial, {o.ready.amRI});
  plan(am, kAmAppOpen, {o.appOpenFills});
  // Banners get a fixed rate of all or nothing instead of a plan, so refreshes keep getting the
  // same answer however many there are.
  am.setFillRate(kAmBanner, o.bannersFill ? 1.0 : 0.0);
  am.setFillRate(kAmNativeBanner, o.bannersFill ? 1.0 : 0.0);
  auto& al = sdk::maxads::MaxSdk::of(e).simulation();
  al.setLatency(0.05);
  al.setShowSeconds(0);
  plan(al, kAlInterstitial, {o.ready.alI});
  plan(al, kAlRewarded, {o.ready.alR});

  // The hook sees finished settings, store and simulations but no ad component yet, so it can
  // still override any of them.
  if (o.before) o.before(e);

  // The ad settings component without its start-up sequence (first banner and app-open
  // after 7 and 9 s), which would cut into every case.
  if (o.lowMemory) e.device().facts.systemMemoryMB = 2048;
  adds_ = &spawn<game::Adds>("Adds", [&](game::Adds& a) {
    a.Banner = o.banner;
    a.Ads = o.frequency;
    a.PrefKey = o.provider;
    a.LowMemoryDevice = o.lowMemory ? game::Adds::Memory::_2GB : game::Adds::Memory::None;
    // Has to happen in this step, before spawn puts the object into the scene; afterwards the
    // component would already have gone live enabled.
    a.setEnabled(false);
  });

  // The cached files must exist before the windows go live further down, as they are what gives
  // each window an app to show.
  for (const SlotPlan& slot : kSlots) writeCachedPromo(dataDir_, slot.kind, std::string("com.maker.") + slot.name);
  auto registryObj = engine::SceneObject::make("IH_AdsManager");
  registry_ = &registryObj->add<game::IH_AdsManager>();
  for (const SlotPlan& slot : kSlots) {
    // The windows are children of the registry object, so the single adopt below brings everything
    // live together, with every slot already filled.
    engine::SceneObject& w = registryObj->createChild(slot.name);
    auto& window = w.add<game::CrossPromoController>();
    window.inHouse = slot.kind;
    window.UseOldFile = true;
    window.PromoWindow = &w.createChild("PromoWindow");
    (registry_->*slot.slot) = &window;
  }
  e.persistentScene().adopt(std::move(registryObj));

  natives_ = &spawn<game::NativeAdsManager>("NativeAdsManager");
  admob_ = &spawn<game::AdmobAdsManager>("AdmobAdsManager");
  applovin_ = &spawn<game::AppLovinAdsManager>("AppLovinAdsManager");
  // The policy comes last, so the registry, the native manager and both adapters are already in
  // the scene when it goes live.
  policy_ = &spawn<game::AddsCalling>("AddsCalling");
}

PolicyWorld::~PolicyWorld() {
  // The engine goes first because its sink writes to trace_ and its objects may still log. The
  // capture follows, before the reset drops the sinks. Left to the members' own order, trace_ and
  // log_ would be destroyed before the engine.
  engine_.reset();
  log_.reset();
  engine::Log::reset();
  std::error_code ec;
  // The error code form does not throw on a failed removal, which would end the program from a
  // destructor.
  std::filesystem::remove_all(dataDir_, ec);
}

engine::Store& PolicyWorld::store() { return engine_->store(); }

game::CrossPromoController& PolicyWorld::window(Slot slot) { return *(registry_->*slot); }

// Looks only at the window's own active flag, so an inactive parent does not change the answer.
bool PolicyWorld::windowUp(Slot slot) {
  auto* promo = window(slot).PromoWindow.get();
  return promo && promo->activeSelf();
}

void PolicyWorld::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->runFrame(1.0 / 60);
}

// Rounds to the nearest frame: 4.5 s gives 270, while 0.005 s is 0.3 of a frame and runs none.
void PolicyWorld::seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

// A mark beyond the end is clamped and gives an empty result. The lines are copied, so the result
// stays valid while the trace grows.
std::vector<std::string> PolicyWorld::since(size_t mark) const {
  return {trace_.begin() + static_cast<std::ptrdiff_t>(std::min(mark, trace_.size())), trace_.end()};
}

bool PolicyWorld::tracedSince(size_t mark, std::string_view text) const {
  for (const auto& line : since(mark))
    if (line == text) return true;
  return false;
}

// Matches the start of a line, unlike tracedSince, which needs the whole line. A prefix such as
// "ad shown" therefore counts across networks and units.
int PolicyWorld::countSince(size_t mark, std::string_view prefix) const {
  int n = 0;
  for (const auto& line : since(mark)) n += line.starts_with(prefix);
  return n;
}

bool PolicyWorld::showingFullScreen() { return sdk::isShowingFullScreen(*engine_); }

// Closes through the engine's shared host, so it works the same for an ad from either network.
void PolicyWorld::closeFullScreen() { sdk::SdkHost::of(*engine_).closeFullScreen(); }

}  // namespace adpolicy_test
