/*
 * Simulates an ad SDK with start-up, interstitial and rewarded ads, and banner and MREC views;
 * AdNetworkSim decides the outcomes and SdkHost supplies the queue and the screen. Loads requested
 * before initializeSdk() fail, those requested while it is under way are held, and later ones
 * start at once. A full-screen unit goes from Idle through Loading, Ready and Showing back to
 * Idle, so each load pays for one show. Banners and MRECs are kept per unit and register a query
 * with the host that says where they are. Results come back as events raised from the queue.
 */
#include "sdk/maxads/max_sdk.h"

#include <cctype>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/log/log.h"

namespace sdk::maxads {

std::string ErrorInfo::toString() const {
  return "ErrorInfo(code: " + std::to_string(code) + ", message: " + message + ")";
}

MaxSdk::MaxSdk(engine::Engine& engine)
    : engine_(engine),
      host_(SdkHost::of(engine)),
      sim_(kNetwork, networkSeed(engine, 0x6d61786164ull), &MaxSdk::isWellFormedUnit) {
  std::string error;
  if (!sim_.apply(loadNetworkConfig(engine, kNetwork), &error)) engine::Log::warning("sdk: " + error);
}

MaxSdk& MaxSdk::of(engine::Engine& engine) {
  if (auto* s = engine.system<MaxSdk>()) return *s;
  return engine.addSystem<MaxSdk>(engine);
}

bool MaxSdk::isWellFormedSdkKey(std::string_view key) {
  if (key.size() != 86) return false;
  // The cast is needed because passing a negative char to std::isalnum is undefined behaviour.
  for (char c : key)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

// Accepts sixteen characters, each a digit or a lower-case a to f; upper-case hex is refused. The
// constructor hands this function to the simulator as its test for a well-formed unit.
bool MaxSdk::isWellFormedUnit(std::string_view unit) {
  if (unit.size() != 16) return false;
  for (char c : unit)
    if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'a' || c > 'f')) return false;
  return true;
}

// Does nothing unless the phase is Idle, so a second call is harmless. The key is judged now, not
// when start-up completes. A refused key still completes initialisation: the event carries the
// refusal, and each load then fails with the key error.
void MaxSdk::initializeSdk() {
  if (phase_ != Phase::Idle) return;
  phase_ = Phase::Starting;
  keyAccepted_ = !sim_.tuning().requireSdkKey || isWellFormedSdkKey(sdkKey_);
  if (!keyAccepted_) engine::Log::warning("sdk: maxads: the SDK key is missing or malformed; no ad will load");
  host_.postAfter(sim_.tuning().initLatency, [this] {
    // Running is set before the event so that a load requested by a handler starts at once instead
    // of joining held_. The held requests follow in the order they came, and whenRunning() now
    // either starts each one or posts its key error.
    phase_ = Phase::Running;
    onSdkInitialized(SdkConfiguration{keyAccepted_, sim_.tuning().countryCode});
    auto held = std::move(held_);
    held_.clear();
    for (auto& [work, fail] : held) whenRunning(std::move(work), std::move(fail));
  });
}

// The gate that ad loads pass through. work may run inside the caller's own call, so it must leave
// its events to the queue, as startLoad() and startViewLoad() do with postAfter(). fail is posted,
// so it reaches the game from a pump.
void MaxSdk::whenRunning(std::function<void()> work, std::function<void(const ErrorInfo&)> fail) {
  auto failLater = [this, &fail](int code, std::string message) {
    host_.post([fail = std::move(fail), error = ErrorInfo{code, std::move(message)}] { fail(error); });
  };
  switch (phase_) {
    case Phase::Idle: return failLater(kNotInitialized, "The SDK is not initialized.");
    case Phase::Starting: held_.emplace_back(std::move(work), std::move(fail)); return;
    case Phase::Running:
      if (!keyAccepted_) return failLater(kInvalidSdkKey, "Invalid SDK key.");
      work();
      return;
  }
}

AdInfo MaxSdk::info(const std::string& unit, const char* format, const std::string& placement) const {
  AdInfo i;
  i.adUnitId = unit;
  i.adFormat = format;
  i.placement = placement;
  // The setting is in millionths of the currency: 1000 becomes 0.001.
  i.revenue = static_cast<double>(sim_.tuning().paidValueMicros) / 1e6;
  return i;
}

// Callers handle Fill before coming here; the return after the switch only gives that path a
// value.
ErrorInfo MaxSdk::loadError(LoadOutcome outcome, const std::string& unit) const {
  switch (outcome) {
    case LoadOutcome::EmptyUnit: return {kInvalidAdUnit, "Invalid ad unit id: the id is empty."};
    case LoadOutcome::UnknownUnit: return {kInvalidAdUnit, "Invalid ad unit id: '" + unit + "' is unknown."};
    case LoadOutcome::WrongFormat: return {kInvalidAdUnit, "Invalid ad unit id: '" + unit + "' has another format."};
    case LoadOutcome::NetworkError:
    case LoadOutcome::Timeout: return {kNetworkError, "Network error: the ad request timed out."};
    case LoadOutcome::NoFill:
    case LoadOutcome::NoAd: return {kNoFill, "No fill."};
    case LoadOutcome::Fill: break;
  }
  return {kDisplayFailed, "Internal error."};
}

// Full-screen formats.

void MaxSdk::loadInterstitial(const std::string& unit) { load(false, unit); }
void MaxSdk::loadRewardedAd(const std::string& unit) { load(true, unit); }
void MaxSdk::showInterstitial(const std::string& unit, const std::string& placement, const std::string&) {
  show(false, unit, placement);
}
void MaxSdk::showRewardedAd(const std::string& unit, const std::string& placement, const std::string&) {
  show(true, unit, placement);
}

bool MaxSdk::isInterstitialReady(const std::string& unit) const {
  auto it = interstitialUnits_.find(unit);
  return it != interstitialUnits_.end() && it->second.state == UnitState::Ready;
}

bool MaxSdk::isRewardedAdReady(const std::string& unit) const {
  auto it = rewardedUnits_.find(unit);
  return it != rewardedUnits_.end() && it->second.state == UnitState::Ready;
}

void MaxSdk::load(bool isRewarded, const std::string& unit) {
  whenRunning([this, isRewarded, unit] { startLoad(isRewarded, unit); },
              [this, isRewarded, unit](const ErrorInfo& e) { events(isRewarded).onLoadFailed(unit, e); });
}

void MaxSdk::startLoad(bool isRewarded, const std::string& unit) {
  Unit& u = units(isRewarded)[unit];
  // A request for a unit that is loading, ready or showing is dropped without an event of its own.
  if (u.state != UnitState::Idle) return;
  u.state = UnitState::Loading;
  const uint64_t attempt = ++u.attempt;
  const char* format = isRewarded ? "rewarded" : "interstitial";
  const LoadPlan plan = sim_.planLoad(format, unit);
  // format can be captured as a bare pointer because it points to a string literal, which outlives
  // the callback.
  host_.postAfter(plan.latency, [this, isRewarded, unit, attempt, plan, format] {
    Unit& loading = units(isRewarded)[unit];
    // The answer counts only for the attempt that asked for it, and only while the unit is still
    // waiting.
    if (loading.attempt != attempt || loading.state != UnitState::Loading) return;
    if (plan.outcome == LoadOutcome::Fill) {
      // The state changes before the event in both branches, so a handler can show the ad from
      // onLoaded or load again from onLoadFailed.
      loading.state = UnitState::Ready;
      host_.traceAd("loaded", kNetwork, format, unit);
      events(isRewarded).onLoaded(unit, info(unit, isRewarded ? "REWARDED" : "INTER"));
    } else {
      loading.state = UnitState::Idle;
      host_.traceAd("failed", kNetwork, format, unit, outcomeName(plan.outcome));
      events(isRewarded).onLoadFailed(unit, loadError(plan.outcome, unit));
    }
  });
}

void MaxSdk::show(bool isRewarded, const std::string& unit, const std::string& placement) {
  // Built once and copied into the callbacks, so the events of one show carry the same revenue and
  // placement.
  const AdInfo ad = info(unit, isRewarded ? "REWARDED" : "INTER", placement);
  auto failLater = [this, isRewarded, unit, ad](int code, std::string message) {
    host_.post([this, isRewarded, unit, ad, error = ErrorInfo{code, std::move(message)}] {
      events(isRewarded).onDisplayFailed(unit, error, ad);
    });
  };
  auto it = units(isRewarded).find(unit);
  // Looking the unit up with find() avoids adding an entry for a unit that was never loaded.
  if (it == units(isRewarded).end() || it->second.state != UnitState::Ready)
    return failLater(kAdNotReady, "The ad is not ready.");
  Unit& u = it->second;
  if (sim_.failsShow(unit)) {
    u.state = UnitState::Idle;  // spent on the failed attempt
    return failLater(kDisplayFailed, "The ad failed to display.");
  }
  FullScreenView view;
  view.network = kNetwork;
  view.format = isRewarded ? "rewarded" : "interstitial";
  view.unit = unit;
  view.rules = sim_.screenFor(unit);
  view.onClick = [this, isRewarded, unit, ad] { events(isRewarded).onClicked(unit, ad); };
  const RewardSetting r = sim_.rewardFor(unit);
  // Rewards are whole numbers; lround takes halves away from zero, so a configured 2.5 pays 3.
  const Reward reward{r.type, static_cast<int>(std::lround(r.amount))};
  view.countdown = isRewarded;
  // Only a rewarded ad watched to the end rewards.
  view.onEnded = [this, isRewarded, unit, ad, reward](CloseReason, bool watched) {
    // Idle comes first so that an onHidden handler can load the next ad. Until this callback runs
    // the unit still counts as Showing and a load is dropped, even though the screen is already
    // free. The reward is raised before onHidden, and a close by code counts as watched, so it
    // rewards too.
    units(isRewarded)[unit].state = UnitState::Idle;
    if (isRewarded && watched) rewarded.onReceivedReward(unit, reward, ad);
    events(isRewarded).onHidden(unit, ad);
  };
  // When another view holds the screen the unit stays Ready and can be shown later, unlike the
  // simulated failure above, which uses up the ad.
  if (!host_.showFullScreen(std::move(view))) return failLater(kAnotherAdShowing, "Another ad is already showing.");
  u.state = UnitState::Showing;
  // Posted as soon as the screen is taken, so these two events run ahead of onEnded, which is not
  // queued until the view closes.
  host_.post([this, isRewarded, unit, ad] {
    events(isRewarded).onDisplayed(unit, ad);
    events(isRewarded).onRevenuePaid(unit, ad);
  });
}

// Banners and MRECs.

MaxSdk::Dp MaxSdk::bannerSize() const {
  const engine::Device& d = engine_.device();
  // The shorter side decides, so turning the device keeps the size. A 1080 x 1920 screen at 480
  // dpi has 3 pixels per dp and a short side of 360 dp, hence 320 x 50; 1600 x 2560 at 320 dpi
  // gives 800 dp, hence 728 x 90.
  const float shortSideDp = std::min(d.width(), d.height()) / pixelsPerDp(d);
  return shortSideDp >= 600.f ? Dp{728, 90} : Dp{320, 50};
}

void MaxSdk::createBanner(const std::string& unit, BannerPosition position) { createView(false, unit, position); }
void MaxSdk::showBanner(const std::string& unit) { setViewShown(false, unit, true); }
void MaxSdk::hideBanner(const std::string& unit) { setViewShown(false, unit, false); }
void MaxSdk::destroyBanner(const std::string& unit) { destroyView(false, unit); }
void MaxSdk::createMRec(const std::string& unit, BannerPosition position) { createView(true, unit, position); }
void MaxSdk::showMRec(const std::string& unit) { setViewShown(true, unit, true); }
void MaxSdk::hideMRec(const std::string& unit) { setViewShown(true, unit, false); }
void MaxSdk::destroyMRec(const std::string& unit) { destroyView(true, unit); }
std::optional<BannerOnScreen> MaxSdk::bannerOnScreen(const std::string& unit) const {
  return viewOnScreen(false, unit);
}
std::optional<BannerOnScreen> MaxSdk::mrecOnScreen(const std::string& unit) const { return viewOnScreen(true, unit); }

// Traces changes only, so showing a view that is already visible, or hiding one that never
// appeared, leaves no line.
void MaxSdk::traceView(bool isMrec, const std::string& unit, bool wasOnScreen, bool isOnScreen) {
  if (wasOnScreen != isOnScreen)
    host_.traceAd(isOnScreen ? "shown" : "hidden", kNetwork, isMrec ? "mrec" : "banner", unit);
}

// Creating a view for a unit that already has one replaces it. Each view gets a fresh id that its
// load carries along, so a late answer meant for the old view cannot touch the new one under the
// same unit.
void MaxSdk::createView(bool isMrec, const std::string& unit, BannerPosition position) {
  destroyView(isMrec, unit);
  View& v = views(isMrec)[unit];
  v.position = position;
  v.id = ++nextViewId_;
  // Registered before anything has loaded; the query returns nothing until onScreen() holds.
  v.registration = host_.addBanner([this, isMrec, unit] { return viewOnScreen(isMrec, unit); });
  const uint64_t id = v.id;
  whenRunning([this, isMrec, unit, id] { startViewLoad(isMrec, unit, id); },
              [this, isMrec, unit, id](const ErrorInfo& e) {
                auto it = views(isMrec).find(unit);
                if (it != views(isMrec).end() && it->second.id == id) viewEvents(isMrec).onLoadFailed(unit, e);
              });
}

void MaxSdk::startViewLoad(bool isMrec, const std::string& unit, uint64_t id) {
  const char* format = isMrec ? "mrec" : "banner";
  const LoadPlan plan = sim_.planLoad(format, unit);
  host_.postAfter(plan.latency, [this, isMrec, unit, id, plan, format] {
    auto it = views(isMrec).find(unit);
    if (it == views(isMrec).end() || it->second.id != id) return;  // destroyed or replaced
    View& v = it->second;
    if (plan.outcome != LoadOutcome::Fill) {
      // After a failure the view stays registered without being loaded, and no retry is scheduled
      // here.
      host_.traceAd("failed", kNetwork, format, unit, outcomeName(plan.outcome));
      viewEvents(isMrec).onLoadFailed(unit, loadError(plan.outcome, unit));
      return;
    }
    // The view may have been shown or hidden while it was loading, so onScreen() is compared
    // around the change to trace the moment it really appears.
    const bool was = v.onScreen();
    v.loaded = true;
    host_.traceAd("loaded", kNetwork, format, unit);
    traceView(isMrec, unit, was, v.onScreen());
    // The callback owns its copies of ad and unit and does not use v after this point, so an
    // onLoaded handler can destroy the view and onRevenuePaid still has its data.
    const AdInfo ad = info(unit, isMrec ? "MREC" : "BANNER");
    viewEvents(isMrec).onLoaded(unit, ad);
    viewEvents(isMrec).onRevenuePaid(unit, ad);
  });
}

void MaxSdk::setViewShown(bool isMrec, const std::string& unit, bool shown) {
  auto it = views(isMrec).find(unit);
  // A unit without a view is ignored. For an existing one the flag is stored even while the load
  // is pending, and the load's answer then takes it into account.
  if (it == views(isMrec).end()) return;
  const bool was = it->second.onScreen();
  it->second.shown = shown;
  traceView(isMrec, unit, was, it->second.onScreen());
}

void MaxSdk::destroyView(bool isMrec, const std::string& unit) {
  auto it = views(isMrec).find(unit);
  if (it == views(isMrec).end()) return;
  // What is needed from the entry is read before the erase, which invalidates the iterator. A load
  // still under way later finds no entry, or another id, and gives up.
  const bool was = it->second.onScreen();
  host_.removeBanner(it->second.registration);
  views(isMrec).erase(it);
  traceView(isMrec, unit, was, false);
}

std::optional<BannerOnScreen> MaxSdk::viewOnScreen(bool isMrec, const std::string& unit) const {
  auto it = views(isMrec).find(unit);
  if (it == views(isMrec).end() || !it->second.onScreen()) return std::nullopt;
  const engine::Device& d = engine_.device();
  // The rectangle is worked out from the device on each query, so it follows a change of screen
  // size. On 1080 x 1920 at 3 pixels per dp, a 320 x 50 banner is 960 x 150 pixels; centred it has
  // x 60, with y 0 at the bottom and 1770 at the top.
  const float scale = pixelsPerDp(d);
  const Dp dp = isMrec ? mrecSize() : bannerSize();
  BannerOnScreen r;
  r.network = kNetwork;
  r.format = isMrec ? "mrec" : "banner";
  r.unit = unit;
  r.width = static_cast<int>(std::lround(dp.width * scale));
  r.height = static_cast<int>(std::lround(dp.height * scale));
  const int sw = d.width(), sh = d.height();
  const int left = 0, centreX = (sw - r.width) / 2, right = sw - r.width;
  const int top = sh - r.height, centreY = (sh - r.height) / 2, bottom = 0;
  switch (it->second.position) {
    case BannerPosition::TopLeft:
      r.x = left;
      r.y = top;
      break;
    case BannerPosition::TopCenter:
      r.x = centreX;
      r.y = top;
      break;
    case BannerPosition::TopRight:
      r.x = right;
      r.y = top;
      break;
    case BannerPosition::Centered:
      r.x = centreX;
      r.y = centreY;
      break;
    case BannerPosition::CenterLeft:
      r.x = left;
      r.y = centreY;
      break;
    case BannerPosition::CenterRight:
      r.x = right;
      r.y = centreY;
      break;
    case BannerPosition::BottomLeft:
      r.x = left;
      r.y = bottom;
      break;
    case BannerPosition::BottomCenter:
      r.x = centreX;
      r.y = bottom;
      break;
    case BannerPosition::BottomRight:
      r.x = right;
      r.y = bottom;
      break;
  }
  return r;
}

void MaxSdk::clickBanner(const std::string& unit) {
  if (!viewOnScreen(false, unit)) return;
  host_.post([this, unit] {
    // Checked again because the banner may have been hidden or destroyed between the call and the
    // pump.
    if (viewOnScreen(false, unit)) banner.onClicked(unit, info(unit, "BANNER"));
  });
}

void MaxSdk::showMediationDebugger() {
  // Opens no window: the call is counted and traced, and the empty unit is left out of the trace
  // text.
  ++debuggerShown_;
  host_.traceAd("shown", kNetwork, "debugger", "");
}

}  // namespace sdk::maxads
