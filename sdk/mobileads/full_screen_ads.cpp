/*
 * Runs one life cycle for four full-screen ad formats, each of which supplies a factory and a
 * typed callback. A load takes a plan from the simulation, and after its latency startLoad builds
 * the ad or reports why there is none. Showing goes through present, which checks the ad's state,
 * gives the host a view with callbacks and queues the opening events. Ads must be owned by a
 * shared_ptr, because queued events and the open view share ownership through shared_from_this.
 */
#include "sdk/mobileads/full_screen_ads.h"

#include "engine/core/engine.h"
#include "sdk/mobileads/mobile_ads.h"

namespace sdk::mobileads {

// Expiry is timed from here, and startLoad builds the ad only after the latency, so time spent
// loading does not shorten its life.
FullScreenAd::FullScreenAd(MobileAds& ads, std::string format, std::string unit)
    : ads_(ads), format_(std::move(format)), unit_(std::move(unit)), loadedAt_(ads.host().now()) {}

bool FullScreenAd::expired() const {
  // A life of zero or less turns expiry off. With a life of 3600 and a load at 100, the ad is good
  // at 3699 and expired at exactly 3700.
  const double life = ads_.simulation().tuning().expireSeconds;
  return life > 0 && ads_.host().now() - loadedAt_ >= life;
}

bool FullScreenAd::canShowAd() const { return !destroyed_ && !shown_ && !expired(); }

void FullScreenAd::startLoad(MobileAds& ads, const std::string& format, const std::string& unit, Made make, Done done) {
  const LoadPlan plan = ads.simulation().planLoad(format, unit);
  ads.host().postAfter(plan.latency, [&ads, format, unit, plan, make = std::move(make), done = std::move(done)] {
    SdkHost& host = ads.host();
    if (plan.outcome == LoadOutcome::Fill) {
      auto ad = make();
      host.traceAd("loaded", kNetwork, format, unit);
      if (done) done(ad, nullptr);
      return;
    }
    host.traceAd("failed", kNetwork, format, unit, outcomeName(plan.outcome));
    // No ad is an answer apart from failure: both the ad and the error are null, so a callback
    // must not take a null error as success.
    if (plan.outcome == LoadOutcome::NoAd) {
      if (done) done(nullptr, nullptr);
      return;
    }
    const AdError error = ads.loadError(plan.outcome, format, unit);
    if (done) done(nullptr, &error);
  });
}

void FullScreenAd::raise(std::function<void(FullScreenAd&)> what) {
  // The destroyed check runs inside the task, so destroying the ad also silences events already
  // queued. The captured self keeps the ad alive until then.
  ads_.host().post([self = shared_from_this(), what = std::move(what)] {
    if (!self->destroyed_) what(*self);
  });
}

void FullScreenAd::fail(int code, std::string message) {
  AdError error{code, "sdk.mobileads", std::move(message)};
  raise([error](FullScreenAd& ad) { ad.onFullScreenContentFailed(error); });
}

void FullScreenAd::present(std::function<void(const Reward&)> onReward, Reward reward) {
  if (destroyed_) return;
  // Tested before expiry, so an ad that is both shown and expired reports reuse.
  if (shown_) return fail(kAdReused, "The ad has already been shown.");
  if (expired()) return fail(kAdNotReady, "The ad has expired.");
  if (ads_.simulation().failsShow(unit_)) {
    shown_ = true;  // the network spent the ad on the failed attempt
    return fail(kInternalError, "The ad could not be shown.");
  }
  FullScreenView view;
  view.network = kNetwork;
  view.format = format_;
  view.unit = unit_;
  view.rules = ads_.simulation().screenFor(unit_);
  // Must be read before onReward is moved into onEnded below, which may leave it empty.
  view.countdown = static_cast<bool>(onReward);  // the rewarded formats count down to the reward
  std::weak_ptr<FullScreenAd> weak = weak_from_this();
  view.onClick = [weak] {
    if (auto ad = weak.lock(); ad && !ad->destroyed_) ad->onClicked();
  };
  // The view keeps the ad alive until it is closed, as the network's screen would, and
  // an ad destroyed while on screen still reports its closing. Only an ad watched to the
  // end rewards.
  view.onEnded = [self = shared_from_this(), onReward = std::move(onReward), reward](CloseReason, bool watched) {
    if (onReward && watched) onReward(reward);
    self->onFullScreenContentClosed();
  };
  // The ad counts as shown only once the host takes the view, so a busy screen leaves it showable
  // later, unlike the simulated failure above.
  if (!ads_.host().showFullScreen(std::move(view)))
    return fail(kAnotherAdShowing, "Another full-screen ad is already showing.");
  shown_ = true;
  const AdValue value = ads_.paidValue();
  // These are separate tasks, so a handler of the opened event that destroys the ad still stops
  // the impression and paid events.
  raise([](FullScreenAd& ad) { ad.onFullScreenContentOpened(); });
  raise([](FullScreenAd& ad) { ad.onImpressionRecorded(); });
  raise([value](FullScreenAd& ad) { ad.onPaid(value); });
}

InterstitialAd::InterstitialAd(MobileAds& ads, std::string unit) : FullScreenAd(ads, "interstitial", std::move(unit)) {}

void InterstitialAd::load(engine::Engine& engine, const std::string& unit, const AdRequest&, LoadCallback done) {
  MobileAds& ads = MobileAds::of(engine);
  startLoad(
      ads, "interstitial", unit,
      [&ads, unit] { return std::shared_ptr<InterstitialAd>(new InterstitialAd(ads, unit)); },
      [done = std::move(done)](std::shared_ptr<FullScreenAd> ad, const LoadAdError* error) {
        // The cast is sound because the factory above built this very type. A null ad stays null,
        // so failures pass through unchanged.
        if (done) done(std::static_pointer_cast<InterstitialAd>(ad), error);
      });
}

RewardedAd::RewardedAd(MobileAds& ads, std::string unit, Reward reward)
    : FullScreenAd(ads, "rewarded", std::move(unit)), reward_(std::move(reward)) {}

void RewardedAd::load(engine::Engine& engine, const std::string& unit, const AdRequest&, LoadCallback done) {
  MobileAds& ads = MobileAds::of(engine);
  startLoad(
      ads, "rewarded", unit,
      [&ads, unit] {
        // The reward is looked up when the load fills and stored in the ad, so show pays what
        // rewardItem has reported since.
        const RewardSetting r = ads.simulation().rewardFor(unit);
        return std::shared_ptr<RewardedAd>(new RewardedAd(ads, unit, Reward{r.type, r.amount}));
      },
      [done = std::move(done)](std::shared_ptr<FullScreenAd> ad, const LoadAdError* error) {
        if (done) done(std::static_pointer_cast<RewardedAd>(ad), error);
      });
}

RewardedInterstitialAd::RewardedInterstitialAd(MobileAds& ads, std::string unit, Reward reward)
    : FullScreenAd(ads, "rewarded_interstitial", std::move(unit)), reward_(std::move(reward)) {}

void RewardedInterstitialAd::load(engine::Engine& engine, const std::string& unit, const AdRequest&,
                                  LoadCallback done) {
  MobileAds& ads = MobileAds::of(engine);
  startLoad(
      ads, "rewarded_interstitial", unit,
      [&ads, unit] {
        const RewardSetting r = ads.simulation().rewardFor(unit);
        return std::shared_ptr<RewardedInterstitialAd>(new RewardedInterstitialAd(ads, unit, Reward{r.type, r.amount}));
      },
      [done = std::move(done)](std::shared_ptr<FullScreenAd> ad, const LoadAdError* error) {
        if (done) done(std::static_pointer_cast<RewardedInterstitialAd>(ad), error);
      });
}

AppOpenAd::AppOpenAd(MobileAds& ads, std::string unit, ScreenOrientation orientation)
    : FullScreenAd(ads, "app_open", std::move(unit)), orientation_(orientation) {}

void AppOpenAd::load(engine::Engine& engine, const std::string& unit, ScreenOrientation orientation, const AdRequest&,
                     LoadCallback done) {
  MobileAds& ads = MobileAds::of(engine);
  // The factory may run after this call has returned, so the unit and orientation are captured by
  // value.
  startLoad(
      ads, "app_open", unit,
      [&ads, unit, orientation] { return std::shared_ptr<AppOpenAd>(new AppOpenAd(ads, unit, orientation)); },
      [done = std::move(done)](std::shared_ptr<FullScreenAd> ad, const LoadAdError* error) {
        if (done) done(std::static_pointer_cast<AppOpenAd>(ad), error);
      });
}

}  // namespace sdk::mobileads
