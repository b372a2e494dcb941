// The first network's banner view: sizes, positions, load events, show / hide / destroy.
#include <gtest/gtest.h>

#include "sdk/mobileads/banner_view.h"
#include "sdk/mobileads/mobile_ads.h"
#include "sdk_test_engine.h"

using namespace sdk::mobileads;
using sdk_test::SdkEngine;

namespace {

// Checks the banner view against a simulated device, with a fresh SdkEngine for each case or test.
// The usual path is to set the screen, create the view, hook up handlers, call loadAd and then
// step time, because a load's result arrives in later frames and not inside the call. What
// happened is then read from several sides: the events raised, the view's own rectangle and flags,
// the host's list of banners on screen, and the trace. The screen must be set before the view is
// created wherever a test depends on sizes in dp or pixels.
constexpr const char* kTestBanner = "ca-app-pub-3940256099942544/6300978111";

void setScreen(SdkEngine& t, int w, int h, float dpi) {
  t.e.device().facts.dpi = dpi;
  t.e.device().setResolution(w, h, true);
}

// Writes the view's events down as words in the order they arrive, so a test can compare a whole
// sequence at once. The handlers capture this, so the recorder has to stay at the same address for
// as long as the view can raise events.
struct BannerEvents {
  std::vector<std::string> seen;
  void attach(BannerView& b) {
    b.onAdLoaded += [this] { seen.push_back("loaded"); };
    b.onAdLoadFailed += [this](const LoadAdError& e) { seen.push_back("failed " + e.message); };
    b.onImpressionRecorded += [this] { seen.push_back("impression"); };
    b.onPaid += [this](const AdValue&) { seen.push_back("paid"); };
    b.onClicked += [this] { seen.push_back("clicked"); };
    b.onFullScreenContentOpened += [this] { seen.push_back("opened"); };
    b.onFullScreenContentClosed += [this] { seen.push_back("closed"); };
  }
};

}  // namespace

TEST(BannerViewSize, StandardCustomAndAdaptiveSizesOnThisScreen) {
  struct Case {
    const char* name;
    int w, h;
    float dpi;
    AdSize size;
    int dpW, dpH;
  };
  // The expected numbers are dp, which is pixels * 160 / dpi. A 1920 x 1080 screen at 420 dpi is
  // 731 x 411 dp. The adaptive heights fit 15% of the screen's height in dp, kept between 50 and
  // 90: 411 gives 62, the portrait height of 731 gives 110 and is cut to 90, and 320 dp (480 px at
  // 240 dpi) gives 48 and is raised to 50. A given width of 400 leaves the height at 62.
  const Case cases[] = {
      {"standard banner", 1920, 1080, 420, AdSize::banner(), 320, 50},
      {"medium rectangle", 1920, 1080, 420, AdSize::mediumRectangle(), 300, 250},
      {"tablet top banner (custom)", 2560, 1600, 320, AdSize(468, 90), 468, 90},
      {"tablet medium rectangle (custom)", 2560, 1600, 320, AdSize(360, 300), 360, 300},
      {"adaptive, landscape phone: full width", 1920, 1080, 420, AdSize::currentOrientationAnchoredAdaptive(), 731, 62},
      {"adaptive, portrait phone: height capped", 1080, 1920, 420, AdSize::currentOrientationAnchoredAdaptive(), 411,
       90},
      {"adaptive, given width", 1920, 1080, 420, AdSize::currentOrientationAnchoredAdaptive(400), 400, 62},
      {"adaptive, small landscape: height floor", 800, 480, 240, AdSize::currentOrientationAnchoredAdaptive(), 533, 50},
      {"adaptive, unknown density counts 1 px per dp", 1280, 720, 0, AdSize::currentOrientationAnchoredAdaptive(), 1280,
       90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SdkEngine t;
    setScreen(t, c.w, c.h, c.dpi);
    auto b = BannerView::create(t.e, kTestBanner, c.size, AdPosition::Top);
    EXPECT_EQ(b->sizeDp().width, c.dpW);
    EXPECT_EQ(b->sizeDp().height, c.dpH);
    b->destroy();
  }
}

TEST(BannerViewPosition, PlacesTheLoadedBannerOnScreen) {
  struct Case {
    AdPosition position;
    int x, y;  // pixels from the bottom-left
  };
  // 1280 x 720 at 320 dpi: 2 px per dp, a 320 x 50 banner is 640 x 100 px.
  const Case cases[] = {
      {AdPosition::Top, 320, 620},      {AdPosition::Bottom, 320, 0},   {AdPosition::TopLeft, 0, 620},
      {AdPosition::TopRight, 640, 620}, {AdPosition::BottomLeft, 0, 0}, {AdPosition::BottomRight, 640, 0},
      {AdPosition::Center, 320, 310},
  };
  // With y counted from the bottom, a top banner starts at 720 - 100 = 620. Centring gives x =
  // (1280 - 640) / 2 = 320 and y = (720 - 100) / 2 = 310.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.position));
    SdkEngine t;
    setScreen(t, 1280, 720, 320);
    auto b = BannerView::create(t.e, kTestBanner, AdSize::banner(), c.position);
    EXPECT_FALSE(b->screenRect()) << "not on screen before it loads";
    b->loadAd();
    t.seconds(1);
    auto r = b->screenRect();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->x, c.x);
    EXPECT_EQ(r->y, c.y);
    EXPECT_EQ(r->width, 640);
    EXPECT_EQ(r->height, 100);
    // The host keeps its own list of visible banners, which has to agree with the view: one entry,
    // under the same unit.
    auto all = sdk::SdkHost::of(t.e).bannersOnScreen();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].unit, kTestBanner);
    b->destroy();
  }
  SdkEngine t;
  setScreen(t, 1280, 720, 320);
  auto custom = BannerView::create(t.e, kTestBanner, AdSize::banner(), 10, 20);  // dp from the top-left
  custom->loadAd();
  t.seconds(1);
  auto r = custom->screenRect();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->x, 20);
  // The custom offset is in dp from the top, while the rectangle is in pixels from the bottom. 20
  // dp are 40 px, and the banner's own 100 px come off too, because y is its lower edge: 580.
  EXPECT_EQ(r->y, 720 - 40 - 100);
}

TEST(BannerViewLoad, LoadedBannerAppearsAndHideShowDestroyAreTraced) {
  SdkEngine t;
  auto b = BannerView::create(t.e, kTestBanner, AdSize::banner(), AdPosition::Top);
  BannerEvents ev;
  ev.attach(*b);
  b->loadAd();
  EXPECT_TRUE(b->isLoading());
  EXPECT_TRUE(ev.seen.empty());
  t.seconds(1);
  // One load yields all three events, and their order is part of the check.
  EXPECT_EQ(ev.seen, (std::vector<std::string>{"loaded", "impression", "paid"}));
  EXPECT_TRUE(b->isOnScreen());
  const std::string shown = std::string("ad shown mobileads banner ") + kTestBanner;
  const std::string hidden = std::string("ad hidden mobileads banner ") + kTestBanner;
  EXPECT_EQ(t.tracedCount(shown), 1);
  b->hide();
  // The second hide has to change nothing: the trace count below stays at one.
  b->hide();
  EXPECT_FALSE(b->isOnScreen());
  EXPECT_EQ(t.tracedCount(hidden), 1);
  b->show();
  EXPECT_EQ(t.tracedCount(shown), 2);
  b->click();
  // The click's events are expected within two frames; the earlier three stay in the list because
  // the recorder is not cleared.
  t.frames(2);
  EXPECT_EQ(ev.seen, (std::vector<std::string>{"loaded", "impression", "paid", "clicked", "opened", "closed"}));
  b->destroy();
  // Destroying a view that is on screen counts as hiding it, so the trace gains a second hidden
  // line.
  EXPECT_EQ(t.tracedCount(hidden), 2);
  EXPECT_TRUE(sdk::SdkHost::of(t.e).bannersOnScreen().empty());
}

TEST(BannerViewLoad, AHiddenBannerStaysOffScreenWhenItLoads) {
  SdkEngine t;
  auto b = BannerView::create(t.e, kTestBanner, AdSize::banner(), AdPosition::Top);
  // Hiding before the load has to be remembered: the ad still loads, but it neither appears nor
  // leaves a shown line in the trace.
  b->hide();
  b->loadAd();
  t.seconds(1);
  EXPECT_TRUE(b->isLoaded());
  EXPECT_FALSE(b->isOnScreen());
  EXPECT_FALSE(t.traced(std::string("ad shown mobileads banner ") + kTestBanner));
}

TEST(BannerViewLoad, FailuresAndDestroyWhileLoading) {
  SdkEngine t;
  auto& sim = MobileAds::of(t.e).simulation();
  auto empty = BannerView::create(t.e, "", AdSize::banner(), AdPosition::Top);
  BannerEvents evEmpty;
  evEmpty.attach(*empty);
  empty->loadAd();

  const std::string own = "ca-app-pub-1111111111111111/2222222222";
  // The rate is set for this unit alone, so the other views in the same engine keep their own
  // outcome.
  sim.setFillRate(own, 0.0);
  auto noFill = BannerView::create(t.e, own, AdSize::banner(), AdPosition::Top);
  BannerEvents evNoFill;
  evNoFill.attach(*noFill);
  noFill->loadAd();

  auto gone = BannerView::create(t.e, kTestBanner, AdSize::banner(), AdPosition::Top);
  BannerEvents evGone;
  evGone.attach(*gone);
  gone->loadAd();
  // Destroyed with its load still pending, before a frame has run. The second stepped below is
  // enough for the other two loads to report, so an empty list here means the result was dropped
  // and not merely late.
  gone->destroy();

  t.seconds(1);
  EXPECT_EQ(evEmpty.seen, (std::vector<std::string>{"failed Invalid request: the ad unit id is empty."}));
  EXPECT_EQ(evNoFill.seen, (std::vector<std::string>{"failed No fill."}));
  EXPECT_FALSE(noFill->isOnScreen());
  EXPECT_TRUE(evGone.seen.empty()) << "a destroyed view raises nothing";
  EXPECT_TRUE(sdk::SdkHost::of(t.e).bannersOnScreen().empty());
}

TEST(BannerViewLoad, ANewerLoadReplacesOneInFlight) {
  SdkEngine t;
  auto& sim = MobileAds::of(t.e).simulation();
  sim.setLatency(2.0);
  auto b = BannerView::create(t.e, kTestBanner, AdSize::banner(), AdPosition::Top);
  int loaded = 0;
  b->onAdLoaded += [&] { ++loaded; };
  b->loadAd();
  t.seconds(1);
  // The first load was started with a latency of 2 s and is still pending after 1 s. The second
  // one needs 0.1 s. Stepping 3 s more runs well past the moment the first would have finished, so
  // a load that was not replaced would bring the count to 2.
  sim.setLatency(0.1);
  b->loadAd();
  t.seconds(3);
  EXPECT_EQ(loaded, 1);
}
