/*
 * Carries a banner from load through display to destruction and works out the pixel rectangle it
 * covers. Load results and taps come back through the host's queue, in callbacks that hold the
 * view weakly and drop out if it is gone or destroyed. Being on screen is derived from the loaded,
 * hidden and destroyed flags, so code that changes one takes the old answer first and hands it to
 * screenChanged(). Destruction is final: later loads, shows and hides do nothing.
 */
#include "sdk/mobileads/banner_view.h"

#include <cmath>

#include "engine/core/engine.h"
#include "sdk/mobileads/mobile_ads.h"

namespace sdk::mobileads {

BannerView::BannerView(MobileAds& ads, std::string unit, AdSize size, AdPosition position, int x, int y)
    : ads_(ads),
      unit_(std::move(unit)),
      size_(size),
      position_(position),
      x_(x),
      y_(y),
      dp_(size.resolve(ads.engine().device())) {}

std::shared_ptr<BannerView> BannerView::make(engine::Engine& engine, std::string unit, AdSize size, AdPosition position,
                                             int x, int y) {
  MobileAds& ads = MobileAds::of(engine);
  std::shared_ptr<BannerView> view(new BannerView(ads, std::move(unit), size, position, x, y));
  std::weak_ptr<BannerView> weak = view;
  // The host's callback holds the view weakly, so registering does not keep it alive; a dropped
  // view answers with no rectangle.
  view->registration_ = ads.host().addBanner([weak]() -> std::optional<BannerOnScreen> {
    auto v = weak.lock();
    return v ? v->screenRect() : std::nullopt;
  });
  return view;
}

std::shared_ptr<BannerView> BannerView::create(engine::Engine& engine, std::string unit, AdSize size,
                                               AdPosition position) {
  return make(engine, std::move(unit), size, position, 0, 0);
}

std::shared_ptr<BannerView> BannerView::create(engine::Engine& engine, std::string unit, AdSize size, int x, int y) {
  return make(engine, std::move(unit), size, AdPosition::Custom, x, y);
}

// Dropping a view does not touch the engine: it may already be going.
BannerView::~BannerView() = default;

// Call after the flags change, with the earlier isOnScreen(). Only a real transition is traced:
// show() on a view not yet loaded leaves no line.
void BannerView::screenChanged(bool wasOnScreen) {
  if (wasOnScreen == isOnScreen()) return;
  ads_.host().traceAd(isOnScreen() ? "shown" : "hidden", kNetwork, "banner", unit_);
}

void BannerView::loadAd(const AdRequest&) {
  if (destroyed_) return;
  // The newest load wins: a second call makes this 2, and the first callback, still holding 1,
  // returns without raising events. loaded_ is left alone, so an earlier ad stays up during a
  // reload and after a failed one.
  const uint64_t attempt = ++attempt_;
  loading_ = true;
  const LoadPlan plan = ads_.simulation().planLoad("banner", unit_);
  std::weak_ptr<BannerView> weak = weak_from_this();
  ads_.host().postAfter(plan.latency, [weak, attempt, plan] {
    auto self = weak.lock();
    if (!self || self->destroyed_ || self->attempt_ != attempt) return;  // destroyed or a newer load
    self->loading_ = false;
    SdkHost& host = self->ads_.host();
    if (plan.outcome != LoadOutcome::Fill) {
      // The trace keeps the planned outcome, while the event below may carry a translated one.
      host.traceAd("failed", kNetwork, "banner", self->unit_, outcomeName(plan.outcome));
      // A banner has no "empty answer": it reports a missing ad as no fill.
      const LoadOutcome reported = plan.outcome == LoadOutcome::NoAd ? LoadOutcome::NoFill : plan.outcome;
      self->onAdLoadFailed(self->ads_.loadError(reported, "banner", self->unit_));
      return;
    }
    const bool was = self->isOnScreen();
    self->loaded_ = true;
    host.traceAd("loaded", kNetwork, "banner", self->unit_);
    // Traced before onAdLoaded, so a handler that hides the view logs "hidden" after "shown".
    self->screenChanged(was);
    self->onAdLoaded();
    // A handler may have destroyed the view; self keeps the object valid, but the remaining events
    // must not follow.
    if (self->destroyed_) return;
    self->onImpressionRecorded();
    if (self->destroyed_) return;
    self->onPaid(self->ads_.paidValue());
  });
}

void BannerView::show() {
  if (destroyed_) return;
  const bool was = isOnScreen();
  hidden_ = false;
  screenChanged(was);
}

void BannerView::hide() {
  if (destroyed_) return;
  const bool was = isOnScreen();
  hidden_ = true;
  screenChanged(was);
}

void BannerView::destroy() {
  if (destroyed_) return;
  const bool was = isOnScreen();
  // Set before screenChanged() so that a visible banner counts as gone and "hidden" is traced.
  destroyed_ = true;
  loading_ = false;
  screenChanged(was);
  ads_.host().removeBanner(registration_);
}

float BannerView::widthInPixels() const { return dp_.width * pixelsPerDp(ads_.engine().device()); }
float BannerView::heightInPixels() const { return dp_.height * pixelsPerDp(ads_.engine().device()); }

std::optional<BannerOnScreen> BannerView::screenRect() const {
  if (!isOnScreen()) return std::nullopt;
  const engine::Device& device = ads_.engine().device();
  const float scale = pixelsPerDp(device);
  const int sw = device.width(), sh = device.height();
  BannerOnScreen r;
  r.network = kNetwork;
  r.format = "banner";
  r.unit = unit_;
  r.width = static_cast<int>(std::lround(dp_.width * scale));
  r.height = static_cast<int>(std::lround(dp_.height * scale));
  const int left = 0, centreX = (sw - r.width) / 2, right = sw - r.width;
  // The origin is bottom-left, so the top edge is the screen height less the banner's: 1920 - 150
  // = 1770.
  const int top = sh - r.height, centreY = (sh - r.height) / 2, bottom = 0;
  switch (position_) {
    case AdPosition::Top:
      r.x = centreX;
      r.y = top;
      break;
    case AdPosition::Bottom:
      r.x = centreX;
      r.y = bottom;
      break;
    case AdPosition::TopLeft:
      r.x = left;
      r.y = top;
      break;
    case AdPosition::TopRight:
      r.x = right;
      r.y = top;
      break;
    case AdPosition::BottomLeft:
      r.x = left;
      r.y = bottom;
      break;
    case AdPosition::BottomRight:
      r.x = right;
      r.y = bottom;
      break;
    case AdPosition::Center:
      r.x = centreX;
      r.y = centreY;
      break;
    case AdPosition::Custom:
      r.x = static_cast<int>(std::lround(x_ * scale));
      // y_ counts down from the top, so it is flipped: with 3 pixels per dp, y_ = 10 and a height
      // of 150 on a 1920 screen, 1920 - 30 - 150 = 1740.
      r.y = sh - static_cast<int>(std::lround(y_ * scale)) - r.height;
      break;
  }
  return r;
}

void BannerView::click() {
  if (!isOnScreen()) return;
  std::weak_ptr<BannerView> weak = weak_from_this();
  ads_.host().post([weak] {
    auto self = weak.lock();
    if (!self || self->destroyed_) return;
    self->onClicked();
    self->onFullScreenContentOpened();
    // Closing is queued separately, so it comes after the opened handlers and is skipped if the
    // view is destroyed in between.
    self->ads_.host().postAfter(0, [weak] {
      auto again = weak.lock();
      if (again && !again->destroyed_) again->onFullScreenContentClosed();
    });
  });
}

}  // namespace sdk::mobileads
