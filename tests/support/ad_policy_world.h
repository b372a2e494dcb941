#pragma once
// A headless engine with the whole ad layer running on the stand-in SDKs: ad settings,
// the in-house registry with one real window per slot (each promoting one app from a
// cached descriptor and icon, no network), the native-ad manager, both network adapters
// and the placement policy. Which formats fill is chosen per case: every unit fills
// only the loads the case asks for, so what is ready stays put after the start-up.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "game/adbase/Adds.h"
#include "game/adbase/IH_AdsManager.h"
#include "game/promo/InHouse.h"

namespace game {
class AdmobAdsManager;
class AppLovinAdsManager;
class NativeAdsManager;
class AddsCalling;
class CrossPromoController;
}  // namespace game

namespace adpolicy_test {

inline constexpr const char* kAmInterstitial = "ca-app-pub-1111111111111111/1111111111";
inline constexpr const char* kAmInterstitialStatic = "ca-app-pub-1111111111111111/7777777777";
inline constexpr const char* kAmRewarded = "ca-app-pub-1111111111111111/2222222222";
inline constexpr const char* kAmRewardedInterstitial = "ca-app-pub-1111111111111111/3333333333";
inline constexpr const char* kAmAppOpen = "ca-app-pub-1111111111111111/4444444444";
inline constexpr const char* kAmBanner = "ca-app-pub-1111111111111111/5555555555";
inline constexpr const char* kAmNativeBanner = "ca-app-pub-1111111111111111/6666666666";
inline constexpr const char* kAlInterstitial = "aaaaaaaaaaaaaaaa";
inline constexpr const char* kAlRewarded = "bbbbbbbbbbbbbbbb";

// Which full-screen formats fill their first load.
struct Ready {
  bool amI = false, amI2 = false, amRI = false, amR = false, alI = false, alR = false;
};

struct PolicyOptions {
  int region = 0;  // stored "IsRussia"
  game::Adds::AdPrefKey provider = game::Adds::AdPrefKey::Max;
  game::Adds::AdsPercentage frequency = game::Adds::AdsPercentage::P100;
  game::Adds::BannerType banner = game::Adds::BannerType::TopBanner;
  bool lowMemory = false;  // 2048 MB in class _2GB (2500 MB needed)
  Ready ready;
  bool appOpenFills = false;
  bool bannersFill = true;
  // "Show_Ads" = "Miss_Second_Ad" = 1, as after any launch but the very first.
  bool launched = true;
  // Objects to make before the ad layer (e.g. a menu), given the engine.
  std::function<void(engine::Engine&)> before;
};

class PolicyWorld {
 public:
  explicit PolicyWorld(PolicyOptions options = {});
  ~PolicyWorld();
  PolicyWorld(const PolicyWorld&) = delete;
  PolicyWorld& operator=(const PolicyWorld&) = delete;

  engine::Engine& e() { return *engine_; }
  const std::string& dataDir() const { return dataDir_; }
  engine::Store& store();
  game::Adds& adds() { return *adds_; }
  game::AdmobAdsManager& admob() { return *admob_; }
  game::AppLovinAdsManager& applovin() { return *applovin_; }
  game::NativeAdsManager& natives() { return *natives_; }
  game::AddsCalling& policy() { return *policy_; }
  game::IH_AdsManager& registry() { return *registry_; }

  // The in-house window of a slot and whether its window is up.
  game::CrossPromoController& window(engine::Ref<game::CrossPromoController> game::IH_AdsManager::*slot);
  bool windowUp(engine::Ref<game::CrossPromoController> game::IH_AdsManager::*slot);

  // Builds an object outside the scene so its fields are set before it goes live, the
  // way scene data arrives, and adds it to the scene that survives loads.
  template <class T>
  T& spawn(const std::string& name, const std::function<void(T&)>& configure = {}) {
    auto obj = engine::SceneObject::make(name);
    T& b = obj->template add<T>();
    if (configure) configure(b);
    engine_->persistentScene().adopt(std::move(obj));
    return b;
  }

  // Frames of 1/60 s; settle() runs until both adapters have answered their first loads.
  void frames(int n);
  void seconds(double s);
  void settle() { seconds(4.5); }

  // The run's trace lines without frame numbers; a mark lets a case look at what came
  // after it.
  const std::vector<std::string>& trace() const { return trace_; }
  size_t mark() const { return trace_.size(); }
  std::vector<std::string> since(size_t mark) const;
  bool tracedSince(size_t mark, std::string_view text) const;
  int countSince(size_t mark, std::string_view prefix) const;

  bool showingFullScreen();
  void closeFullScreen();

  engine::LogCapture& log() { return *log_; }
  bool logged(std::string_view text) const { return log_->contains(text); }

 private:
  std::string dataDir_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::LogCapture> log_;
  std::vector<std::string> trace_;
  game::Adds* adds_ = nullptr;
  game::IH_AdsManager* registry_ = nullptr;
  game::NativeAdsManager* natives_ = nullptr;
  game::AdmobAdsManager* admob_ = nullptr;
  game::AppLovinAdsManager* applovin_ = nullptr;
  game::AddsCalling* policy_ = nullptr;
};

// Writes one cached descriptor promoting appId and its icon for a window of this kind,
// so the window has an app to show without any download.
void writeCachedPromo(const std::string& dataDir, game::InHouse kind, const std::string& appId);

}  // namespace adpolicy_test
