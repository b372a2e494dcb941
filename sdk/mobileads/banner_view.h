#pragma once
// The first network's banner view: created with a unit, a size and a screen position,
// loaded with a request, shown, hidden and destroyed. A loaded view is on screen unless
// hidden (it appears by itself once loaded, as on the phone). Events, from the
// main-thread queue: loaded (then impression and paid) or load failed with an error;
// opened / closed around the page a tap opens; clicked.
//
// Going on and off screen is traced as "shown|hidden mobileads banner <unit>". A view
// must be destroyed (or dropped) before its engine goes.
#include <memory>
#include <optional>
#include <string>

#include "sdk/core/event.h"
#include "sdk/core/sdk_host.h"
#include "sdk/mobileads/ad_types.h"

namespace engine {
class Engine;
}

namespace sdk::mobileads {

class MobileAds;

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  static std::shared_ptr<BannerView> create(engine::Engine& engine, std::string unit, AdSize size, AdPosition position);
  // At a custom place: x, y in dp from the screen's top-left corner.
  static std::shared_ptr<BannerView> create(engine::Engine& engine, std::string unit, AdSize size, int x, int y);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  void loadAd(const AdRequest& request = {});
  void show();
  void hide();
  void destroy();

  bool isLoaded() const { return loaded_; }
  bool isLoading() const { return loading_; }
  bool isHidden() const { return hidden_; }
  bool isDestroyed() const { return destroyed_; }
  bool isOnScreen() const { return loaded_ && !hidden_ && !destroyed_; }

  const std::string& adUnitId() const { return unit_; }
  AdSize adSize() const { return size_; }
  AdPosition position() const { return position_; }
  // The size on this device (adaptive sizes resolved when the view was created).
  AdSize::Dp sizeDp() const { return dp_; }
  float widthInPixels() const;
  float heightInPixels() const;
  // Where the view is on screen, in pixels from the bottom-left; empty when not on screen.
  std::optional<BannerOnScreen> screenRect() const;

  // The user taps the banner (tests, a renderer): clicked and opened now, closed at the
  // next pump.
  void click();

  Event<> onAdLoaded;
  Event<const LoadAdError&> onAdLoadFailed;
  Event<> onFullScreenContentOpened;
  Event<> onFullScreenContentClosed;
  Event<> onImpressionRecorded;
  Event<> onClicked;
  Event<const AdValue&> onPaid;

 private:
  BannerView(MobileAds& ads, std::string unit, AdSize size, AdPosition position, int x, int y);
  static std::shared_ptr<BannerView> make(engine::Engine& engine, std::string unit, AdSize size, AdPosition position,
                                          int x, int y);
  void screenChanged(bool wasOnScreen);

  MobileAds& ads_;
  std::string unit_;
  AdSize size_;
  AdPosition position_;
  int x_ = 0, y_ = 0;
  AdSize::Dp dp_;
  bool loaded_ = false;
  bool loading_ = false;
  bool hidden_ = false;
  bool destroyed_ = false;
  uint64_t attempt_ = 0;
  int registration_ = 0;
};

}  // namespace sdk::mobileads
