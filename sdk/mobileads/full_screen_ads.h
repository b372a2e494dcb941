#pragma once
// The first network's full-screen formats: interstitial, rewarded, rewarded interstitial
// and app open. Each is loaded with a static load(engine, unit, request, completion);
// the completion gets the ad or an error (the error pointer is valid during the call
// only), on the main thread after the load's latency. An ad is shown once.
//
// Showing takes the screen until the ad is closed (after the configured seconds of real
// time, or by scripted input: see SdkHost). Events, each from the main-thread queue:
//   opened -> impression -> paid -> [reward, for the rewarded formats] -> closed
// or "failed to show" with an error (shown before, expired, screen taken, configured to
// fail). A destroyed ad raises nothing more, except that one destroyed while on screen
// still reports its reward and closing when the screen closes.
//
// The handles are shared pointers; an ad must not outlive its engine.
#include <functional>
#include <memory>
#include <string>

#include "sdk/core/event.h"
#include "sdk/mobileads/ad_types.h"

namespace engine {
class Engine;
}

namespace sdk::mobileads {

class MobileAds;

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  virtual ~FullScreenAd() = default;
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  const std::string& adUnitId() const { return unit_; }
  const std::string& format() const { return format_; }  // trace word of the format
  // Loaded, not shown yet, not destroyed, not expired.
  bool canShowAd() const;
  bool wasShown() const { return shown_; }
  void destroy() { destroyed_ = true; }
  bool isDestroyed() const { return destroyed_; }

  Event<> onFullScreenContentOpened;
  Event<> onFullScreenContentClosed;
  Event<const AdError&> onFullScreenContentFailed;
  Event<> onImpressionRecorded;
  Event<> onClicked;
  Event<const AdValue&> onPaid;

 protected:
  FullScreenAd(MobileAds& ads, std::string format, std::string unit);

  using Made = std::function<std::shared_ptr<FullScreenAd>()>;
  using Done = std::function<void(std::shared_ptr<FullScreenAd>, const LoadAdError*)>;
  static void startLoad(MobileAds& ads, const std::string& format, const std::string& unit, Made make, Done done);
  // Shows the ad; a reward handler (rewarded formats) hears of the reward before close.
  void present(std::function<void(const Reward&)> onReward, Reward reward = {});

 private:
  void raise(std::function<void(FullScreenAd&)> what);
  void fail(int code, std::string message);
  bool expired() const;

  MobileAds& ads_;
  std::string format_;
  std::string unit_;
  double loadedAt_ = 0;
  bool shown_ = false;
  bool destroyed_ = false;
};

class InterstitialAd : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, const LoadAdError*)>;
  static void load(engine::Engine& engine, const std::string& unit, const AdRequest& request, LoadCallback done);
  void show() { present(nullptr); }

 private:
  InterstitialAd(MobileAds& ads, std::string unit);
};

class RewardedAd : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, const LoadAdError*)>;
  static void load(engine::Engine& engine, const std::string& unit, const AdRequest& request, LoadCallback done);
  void show(std::function<void(const Reward&)> onUserEarnedReward) { present(std::move(onUserEarnedReward), reward_); }
  Reward rewardItem() const { return reward_; }

 private:
  RewardedAd(MobileAds& ads, std::string unit, Reward reward);
  Reward reward_;
};

class RewardedInterstitialAd : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<RewardedInterstitialAd>, const LoadAdError*)>;
  static void load(engine::Engine& engine, const std::string& unit, const AdRequest& request, LoadCallback done);
  void show(std::function<void(const Reward&)> onUserEarnedReward) { present(std::move(onUserEarnedReward), reward_); }
  Reward rewardItem() const { return reward_; }

 private:
  RewardedInterstitialAd(MobileAds& ads, std::string unit, Reward reward);
  Reward reward_;
};

class AppOpenAd : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, const LoadAdError*)>;
  static void load(engine::Engine& engine, const std::string& unit, ScreenOrientation orientation,
                   const AdRequest& request, LoadCallback done);
  void show() { present(nullptr); }
  ScreenOrientation orientation() const { return orientation_; }

 private:
  AppOpenAd(MobileAds& ads, std::string unit, ScreenOrientation orientation);
  ScreenOrientation orientation_;
};

}  // namespace sdk::mobileads
