/*
 * Holds one engine's shared state for the ad network: the load simulation, the initialisation
 * status and the foreground state. The constructor registers test units, applies the configuration
 * and ties the host's focus events to the notifier. Initialisation runs once: callbacks gather in
 * a waiting list until the latency ends, and later callers are answered from the stored status.
 * The remaining helpers check unit ids and build the errors and paid values that ads report.
 */
#include "sdk/mobileads/mobile_ads.h"

#include <cctype>

#include "engine/core/engine.h"
#include "engine/log/log.h"

namespace sdk::mobileads {

void AppStateNotifier::focusChanged(bool focused) {
  const AppState next = focused ? AppState::Foreground : AppState::Background;
  // The state starts as foreground, so a first focus gain raises nothing. It is stored before the
  // event, so handlers that call state() see the new value.
  if (next == state_) return;
  state_ = next;
  onAppStateChanged(next);
}

MobileAds::MobileAds(engine::Engine& engine)
    : engine_(engine),
      host_(SdkHost::of(engine)),
      sim_(kNetwork, networkSeed(engine, 0x6d6f62696c65ull), &MobileAds::isWellFormedUnit) {
  sim_.addTestUnit("ca-app-pub-3940256099942544/6300978111", "banner");
  sim_.addTestUnit("ca-app-pub-3940256099942544/1033173712", "interstitial");
  sim_.addTestUnit("ca-app-pub-3940256099942544/5224354917", "rewarded");
  sim_.addTestUnit("ca-app-pub-3940256099942544/5354046379", "rewarded_interstitial");
  sim_.addTestUnit("ca-app-pub-3940256099942544/3419835294", "app_open");
  std::string error;
  // A configuration that cannot be applied is only logged, and construction carries on.
  if (!sim_.apply(loadNetworkConfig(engine, kNetwork), &error)) engine::Log::warning("sdk: " + error);
  host_.onFocus += [this](bool focused) { appState_.focusChanged(focused); };
}

MobileAds& MobileAds::of(engine::Engine& engine) {
  if (auto* s = engine.system<MobileAds>()) return *s;
  return engine.addSystem<MobileAds>(engine);
}

void MobileAds::initialize(std::function<void(const InitializationStatus&)> onComplete) {
  if (initialized_) {
    // Posted rather than called directly, so the callback does not run inside the caller's own
    // initialize call.
    host_.post([this, done = std::move(onComplete)] {
      if (done) done(status_);
    });
    return;
  }
  waiting_.push_back(std::move(onComplete));
  if (initStarted_) return;  // answered with the first call
  initStarted_ = true;
  const double latency = sim_.tuning().initLatency;
  host_.postAfter(latency, [this, latency] {
    initialized_ = true;
    status_.adapters[kNetwork] = AdapterStatus{AdapterStatus::State::Ready, "Ready", static_cast<int>(latency * 1000)};
    // The list is moved out before any callback runs. With initialized_ already set, a callback
    // that calls initialize again gets a posted answer and cannot grow the list being walked.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& done : waiting)
      if (done) done(status_);
  });
}

void MobileAds::runOnMainThread(std::function<void()> action) { host_.post(std::move(action)); }

bool MobileAds::isWellFormedUnit(std::string_view unit) {
  constexpr std::string_view prefix = "ca-app-pub-";
  // The prefix has 11 characters, so a valid id has 11 + 16 + 1 + 10 = 38. After the prefix, index
  // 16 must be the slash and the other 26 places digits.
  if (unit.size() != prefix.size() + 16 + 1 + 10 || unit.substr(0, prefix.size()) != prefix) return false;
  const std::string_view rest = unit.substr(prefix.size());
  for (size_t i = 0; i < rest.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(rest[i])) != 0;
    if (i == 16 ? rest[i] != '/' : !digit) return false;
  }
  return true;
}

AdError MobileAds::loadError(LoadOutcome outcome, std::string_view format, const std::string& unit) const {
  AdError e;
  switch (outcome) {
    case LoadOutcome::EmptyUnit:
      e.code = kInvalidRequest;
      e.message = "Invalid request: the ad unit id is empty.";
      break;
    case LoadOutcome::UnknownUnit:
      e.code = kInvalidRequest;
      e.message = "Invalid request: unknown ad unit id '" + unit + "'.";
      break;
    case LoadOutcome::WrongFormat:
      e.code = kInvalidRequest;
      e.message = "Invalid request: ad unit '" + unit + "' is not a " + std::string(format) + " unit.";
      break;
    case LoadOutcome::NetworkError:
    case LoadOutcome::Timeout:
      e.code = kNetworkError;
      e.message = "Network error: the ad request timed out.";
      break;
    case LoadOutcome::NoFill:
      e.code = kNoFill;
      e.message = "No fill.";
      break;
    // startLoad deals with these two outcomes itself before asking for an error, so they get a
    // generic one here.
    case LoadOutcome::Fill:
    case LoadOutcome::NoAd:
      e.code = kInternalError;
      e.message = "Internal error.";
      break;
  }
  return e;
}

AdValue MobileAds::paidValue() const {
  return AdValue{Precision::Estimated, sim_.tuning().paidValueMicros, sim_.tuning().currency};
}

}  // namespace sdk::mobileads
