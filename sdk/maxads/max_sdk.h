#pragma once
// Stand-in for the second ad network's SDK, as the game's adapter uses it. It keeps the
// loaded ads itself, per ad unit: the game asks it to load a unit, whether the unit is
// ready and to show it. Initialisation takes the SDK key and reports with an
// "initialised" event carrying the configuration.
//
// Rules, as the real network behaves from the game's side:
//  - a load before initializeSdk() fails ("not initialised"); one asked for while the
//    SDK is starting waits for it; with requireSdkKey set (the default), a key that is
//    not 86 letters, digits, '-' or '_' initialises unsuccessfully and every load fails;
//  - the empty unit and a unit that is neither 16 lower-case hex digits nor listed in
//    the configuration fail as invalid; listed test units always fill; others fill at
//    the fill rate, after the configured latency;
//  - a load of a unit that is already loading or ready does nothing;
//  - showing a ready unit takes the screen until closed (see SdkHost); events then come
//    displayed -> revenue paid -> [received reward] -> hidden. Showing a unit that is
//    not ready, or while another ad holds the screen, raises "display failed".
// All events come from the main-thread queue with the unit as first argument.
//
// Banners and MRECs are created at a position and start loading at once; they are on
// screen once loaded and shown ("shown|hidden maxads banner|mrec <unit>" in the trace).
// The mediation debugger only records that it was opened ("shown maxads debugger").
//
// One per engine: MaxSdk::of(engine). Configuration: assets/sdk/maxads.json and the
// "sdk.maxads" setting; tests use simulation().
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_system.h"
#include "sdk/core/ad_network_sim.h"
#include "sdk/core/event.h"

namespace sdk::maxads {

inline constexpr const char* kNetwork = "maxads";

enum ErrorCode : int {
  kNoFill = 204,
  kInvalidAdUnit = 400,
  kInvalidSdkKey = 401,
  kAdNotReady = 409,
  kAnotherAdShowing = 423,
  kDisplayFailed = 500,
  kNotInitialized = 503,
  kNetworkError = 504,
};

struct ErrorInfo {
  int code = 0;
  std::string message;
  std::string toString() const;  // "ErrorInfo(code: <code>, message: <message>)"
};

struct AdInfo {
  std::string adUnitId;
  std::string adFormat;  // "INTER", "REWARDED", "BANNER", "MREC"
  std::string networkName = kNetwork;
  std::string placement;
  double revenue = 0;  // in the currency's units
  std::string revenuePrecision = "estimated";
};

struct Reward {
  std::string label;
  int amount = 0;
};

struct SdkConfiguration {
  bool isSuccessfullyInitialized = false;
  std::string countryCode;
};

enum class BannerPosition {
  TopLeft,
  TopCenter,
  TopRight,
  Centered,
  CenterLeft,
  CenterRight,
  BottomLeft,
  BottomCenter,
  BottomRight
};

struct FullScreenEvents {
  Event<const std::string&, const AdInfo&> onLoaded;
  Event<const std::string&, const ErrorInfo&> onLoadFailed;
  Event<const std::string&, const AdInfo&> onDisplayed;
  Event<const std::string&, const ErrorInfo&, const AdInfo&> onDisplayFailed;
  Event<const std::string&, const AdInfo&> onHidden;
  Event<const std::string&, const AdInfo&> onClicked;
  Event<const std::string&, const AdInfo&> onRevenuePaid;
};

struct RewardedEvents : FullScreenEvents {
  Event<const std::string&, const Reward&, const AdInfo&> onReceivedReward;
};

struct ViewEvents {
  Event<const std::string&, const AdInfo&> onLoaded;
  Event<const std::string&, const ErrorInfo&> onLoadFailed;
  Event<const std::string&, const AdInfo&> onClicked;
  Event<const std::string&, const AdInfo&> onRevenuePaid;
  Event<const std::string&, const AdInfo&> onExpanded;
  Event<const std::string&, const AdInfo&> onCollapsed;
};

class MaxSdk : public engine::EngineSystem {
 public:
  static constexpr engine::SystemOrder kOrder = engine::SystemOrder::ServiceClients;
  explicit MaxSdk(engine::Engine& engine);
  static MaxSdk& of(engine::Engine& engine);

  engine::Engine& engine() const { return engine_; }
  AdNetworkSim& simulation() { return sim_; }

  void setSdkKey(std::string key) { sdkKey_ = std::move(key); }
  const std::string& sdkKey() const { return sdkKey_; }
  static bool isWellFormedSdkKey(std::string_view key);
  static bool isWellFormedUnit(std::string_view unit);
  // Starts the SDK; onSdkInitialized follows after the configured initLatency. Later
  // calls do nothing.
  void initializeSdk();
  bool isInitialized() const { return phase_ == Phase::Running; }
  Event<const SdkConfiguration&> onSdkInitialized;

  FullScreenEvents interstitial;
  RewardedEvents rewarded;
  ViewEvents banner;
  ViewEvents mrec;

  void loadInterstitial(const std::string& unit);
  bool isInterstitialReady(const std::string& unit) const;
  void showInterstitial(const std::string& unit, const std::string& placement = "", const std::string& customData = "");
  void loadRewardedAd(const std::string& unit);
  bool isRewardedAdReady(const std::string& unit) const;
  void showRewardedAd(const std::string& unit, const std::string& placement = "", const std::string& customData = "");

  // Creating a view for a unit that already has one replaces it.
  void createBanner(const std::string& unit, BannerPosition position);
  void showBanner(const std::string& unit);
  void hideBanner(const std::string& unit);
  void destroyBanner(const std::string& unit);
  void createMRec(const std::string& unit, BannerPosition position);
  void showMRec(const std::string& unit);
  void hideMRec(const std::string& unit);
  void destroyMRec(const std::string& unit);
  // Where the view is while on screen (pixels, origin bottom-left).
  std::optional<BannerOnScreen> bannerOnScreen(const std::string& unit) const;
  std::optional<BannerOnScreen> mrecOnScreen(const std::string& unit) const;
  void clickBanner(const std::string& unit);  // a tap (tests, a renderer)

  void showMediationDebugger();
  int mediationDebuggerShownCount() const { return debuggerShown_; }

  // Banner size in dp on this device: 320 x 50 on a phone, 728 x 90 on a tablet (short
  // side of at least 600 dp); MREC 300 x 250.
  struct Dp {
    int width = 0, height = 0;
  };
  Dp bannerSize() const;
  static Dp mrecSize() { return {300, 250}; }

 private:
  enum class Phase { Idle, Starting, Running };
  enum class UnitState { Idle, Loading, Ready, Showing };
  struct Unit {
    UnitState state = UnitState::Idle;
    uint64_t attempt = 0;
  };
  struct View {
    BannerPosition position = BannerPosition::TopCenter;
    bool loaded = false;
    bool shown = false;
    uint64_t id = 0;
    int registration = 0;
    bool onScreen() const { return loaded && shown; }
  };

  // Runs at once when running, after initialisation while starting; fails otherwise.
  void whenRunning(std::function<void()> work, std::function<void(const ErrorInfo&)> fail);
  void load(bool isRewarded, const std::string& unit);
  void startLoad(bool isRewarded, const std::string& unit);
  void show(bool isRewarded, const std::string& unit, const std::string& placement);
  std::map<std::string, Unit>& units(bool isRewarded) { return isRewarded ? rewardedUnits_ : interstitialUnits_; }
  const std::map<std::string, Unit>& units(bool isRewarded) const {
    return isRewarded ? rewardedUnits_ : interstitialUnits_;
  }
  FullScreenEvents& events(bool isRewarded) {
    return isRewarded ? static_cast<FullScreenEvents&>(rewarded) : interstitial;
  }
  AdInfo info(const std::string& unit, const char* format, const std::string& placement = "") const;
  ErrorInfo loadError(LoadOutcome outcome, const std::string& unit) const;

  std::map<std::string, View>& views(bool isMrec) { return isMrec ? mrecs_ : banners_; }
  const std::map<std::string, View>& views(bool isMrec) const { return isMrec ? mrecs_ : banners_; }
  ViewEvents& viewEvents(bool isMrec) { return isMrec ? mrec : banner; }
  void createView(bool isMrec, const std::string& unit, BannerPosition position);
  void startViewLoad(bool isMrec, const std::string& unit, uint64_t id);
  void setViewShown(bool isMrec, const std::string& unit, bool shown);
  void destroyView(bool isMrec, const std::string& unit);
  std::optional<BannerOnScreen> viewOnScreen(bool isMrec, const std::string& unit) const;
  void traceView(bool isMrec, const std::string& unit, bool wasOnScreen, bool isOnScreen);

  engine::Engine& engine_;
  SdkHost& host_;
  AdNetworkSim sim_;
  std::string sdkKey_;
  Phase phase_ = Phase::Idle;
  bool keyAccepted_ = false;
  // Asked for while starting: the work and how it fails.
  std::vector<std::pair<std::function<void()>, std::function<void(const ErrorInfo&)>>> held_;
  std::map<std::string, Unit> interstitialUnits_, rewardedUnits_;
  std::map<std::string, View> banners_, mrecs_;
  uint64_t nextViewId_ = 0;
  int debuggerShown_ = 0;
};

}  // namespace sdk::maxads
