#pragma once
// A headless engine set up the way the ad network adapters run: the stand-in SDKs with
// their built-in values (every load fills after 0.5 s, ads stay up 5 s), ad units of the
// right form in the settings, the in-house registry with five windows that can really
// come up (descriptor and icon cached in the data folder), the "ad" trace and every log
// line captured. Time is stepped in frames of 1/60 s of real time.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "game/adbase/AdPolicyHooks.h"
#include "game/adbase/Adds.h"
#include "game/adbase/IH_AdsManager.h"

namespace game {
class CrossPromoController;
}

namespace ad_support {

// Units in each network's form; the tests switch fill and latency per unit.
struct Units {
  static constexpr const char* Interstitial = "ca-app-pub-1111111111111111/1000000001";
  static constexpr const char* InterstitialStatic = "ca-app-pub-1111111111111111/1000000002";
  static constexpr const char* Rewarded = "ca-app-pub-1111111111111111/1000000003";
  static constexpr const char* RewardedInterstitial = "ca-app-pub-1111111111111111/1000000004";
  static constexpr const char* AppOpen = "ca-app-pub-1111111111111111/1000000005";
  static constexpr const char* AppOpenStatic = "ca-app-pub-1111111111111111/1000000006";
  static constexpr const char* Banner = "ca-app-pub-1111111111111111/1000000007";
  static constexpr const char* NativeBanner = "ca-app-pub-1111111111111111/1000000008";
  static constexpr const char* MaxInterstitial = "0123456789abcdef";
  static constexpr const char* MaxRewarded = "fedcba9876543210";
};

// Log::reset() drops every sink, so it runs before the capture is made and after it goes.
struct LogReset {
  LogReset();
  ~LogReset();
};

// The placement policy as the adapters see it: records the calls and, like the real one,
// passes an app-open request on to the first network's adapter.
class RecordingPolicy : public engine::Behaviour, public game::AdPolicyHooks {
 public:
  std::vector<std::string> calls;
  bool passAppOpenOn = true;

  void onCreated() override { game::AdPolicyHooks::Register(*this, *this); }
  void onDestroyed() override { game::AdPolicyHooks::Unregister(*this); }
  void ShowBanner() override { calls.push_back("ShowBanner"); }
  void ShowNativeAd() override { calls.push_back("ShowNativeAd"); }
  void ShowAppOpenAd() override;
  bool InhouseDisabled() override { return false; }
};

struct AdNetWorld {
  LogReset logReset;
  engine::LogCapture log;
  std::string dataDir;
  std::unique_ptr<engine::Engine> e;
  std::vector<std::string> trace;  // "ad" and other trace lines, without the frame number
  game::IH_AdsManager* registry = nullptr;

  AdNetWorld();
  ~AdNetWorld();
  AdNetWorld(const AdNetWorld&) = delete;
  AdNetWorld& operator=(const AdNetWorld&) = delete;

  // An object built outside the scene so its fields are set before it goes live, the way
  // scene data arrives.
  template <class T>
  T& spawn(const std::string& name, const std::function<void(T&)>& configure = {}) {
    auto obj = engine::SceneObject::make(name);
    T& b = obj->template add<T>();
    if (configure) configure(b);
    e->persistentScene().adopt(std::move(obj));
    return b;
  }

  // The ad settings component: banner mode, and a low-memory device (2000 MB where the
  // class needs 2500) or a roomy one.
  game::Adds& adds(game::Adds::BannerType banner = game::Adds::BannerType::TopBanner, bool lowMemory = false);
  // The registry with its five windows, each ready to come up at once.
  game::IH_AdsManager& inHouse();
  // True while the slot's window is up.
  bool up(engine::Ref<game::CrossPromoController> game::IH_AdsManager::*slot) const;

  void frames(int n, double dt = 1.0 / 60);
  // Frames of 1/60 s covering the given real seconds.
  void seconds(double s);

  bool logged(std::string_view text) const { return log.contains(text); }
  // Lines equal to the text.
  size_t lines(std::string_view text) const;
  bool traced(std::string_view text) const;
  size_t tracedCount(std::string_view text) const;
};

}  // namespace ad_support
