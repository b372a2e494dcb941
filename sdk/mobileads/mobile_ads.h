#pragma once
// Stand-in for the first ad network's SDK, as the game's adapter uses it: initialise
// with a completion, the request configuration, a main-thread dispatcher and the
// app-state notifier. The ad formats are in full_screen_ads.h and banner_view.h.
//
// One per engine, found or created with MobileAds::of(engine). Its configuration comes
// from assets/sdk/mobileads.json and the "sdk.mobileads" setting; tests adjust it
// through simulation(). The network's published test units always fill:
//   banner                 ca-app-pub-3940256099942544/6300978111
//   interstitial           ca-app-pub-3940256099942544/1033173712
//   rewarded               ca-app-pub-3940256099942544/5224354917
//   rewarded interstitial  ca-app-pub-3940256099942544/5354046379
//   app open               ca-app-pub-3940256099942544/3419835294
// Other units must have the network's form "ca-app-pub-" + 16 digits + "/" + 10 digits
// (or be listed in the configuration), else the load fails as an unknown unit.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_system.h"
#include "sdk/core/ad_network_sim.h"
#include "sdk/core/event.h"
#include "sdk/mobileads/ad_types.h"

namespace sdk::mobileads {

inline constexpr const char* kNetwork = "mobileads";

// Raised with the app's state when it moves to the foreground or the background (the
// engine's focus changes), on the main thread, only on a change.
class AppStateNotifier {
 public:
  Event<AppState> onAppStateChanged;
  AppState state() const { return state_; }

  void focusChanged(bool focused);

 private:
  AppState state_ = AppState::Foreground;
};

class MobileAds : public engine::EngineSystem {
 public:
  static constexpr engine::SystemOrder kOrder = engine::SystemOrder::ServiceClients;
  explicit MobileAds(engine::Engine& engine);
  static MobileAds& of(engine::Engine& engine);

  engine::Engine& engine() const { return engine_; }
  SdkHost& host() const { return host_; }
  AdNetworkSim& simulation() { return sim_; }

  // Completes after the configured initLatency with the status of the network's adapter.
  // Loads may start before it completes. Later calls complete with the first one, or at
  // the next pump once it is done.
  void initialize(std::function<void(const InitializationStatus&)> onComplete);
  bool isInitialized() const { return initialized_; }

  void setRequestConfiguration(RequestConfiguration config) { requestConfig_ = std::move(config); }
  const RequestConfiguration& requestConfiguration() const { return requestConfig_; }

  // Recorded only: the desktop has no iOS background pause.
  void setIosAppPauseOnBackground(bool pause) { iosPauseOnBackground_ = pause; }
  bool iosAppPauseOnBackground() const { return iosPauseOnBackground_; }

  // Runs the action on the main thread at the next pump (inside a frame).
  void runOnMainThread(std::function<void()> action);

  AppStateNotifier& appStateNotifier() { return appState_; }

  // Shared by the ad formats.
  static bool isWellFormedUnit(std::string_view unit);
  AdError loadError(LoadOutcome outcome, std::string_view format, const std::string& unit) const;
  AdValue paidValue() const;

 private:
  engine::Engine& engine_;
  SdkHost& host_;
  AdNetworkSim sim_;
  RequestConfiguration requestConfig_;
  AppStateNotifier appState_;
  bool iosPauseOnBackground_ = false;
  bool initStarted_ = false;
  bool initialized_ = false;
  InitializationStatus status_;
  std::vector<std::function<void(const InitializationStatus&)>> waiting_;
};

}  // namespace sdk::mobileads
