// The scene triggers that decide when an ad is asked for: the loading screen, the
// forced-ad countdown, the banner holder and the banner hiders, the timeline banner,
// the promotion panel, pause-while-shown, the in-house list item and the static facade.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/store/store.h"
#include "engine/ui/ui_graphic.h"
#include "game/adnetworks/AdmobAdsManager.h"
#include "game/adnetworks/NativeAdsManager.h"
#include "game/ads/AddsCalling.h"
#include "game/ads/AdsCall.h"
#include "game/ads/AdsManager.h"
#include "game/ads/BannerAd.h"
#include "game/ads/CallAndShowInterstitial.h"
#include "game/ads/HideBanner.h"
#include "game/ads/LevelsAdsHandler.h"
#include "game/ads/PauseOnShow.h"
#include "game/ads/TimelineAdsController.h"
#include "game/ads/WatchAdController.h"
#include "game/ads/sumoreklam.h"
#include "game/driving/BannerControls.h"
#include "game/menu/loadinng.h"
#include "game/promo/CrossPromoController.h"
#include "game/support/AnalyticsLogger.h"
#include "support/ad_policy_world.h"

namespace {

using adpolicy_test::PolicyOptions;
using adpolicy_test::PolicyWorld;
using game::Adds;
using game::IH_AdsManager;

// The two trace texts the banner tests search for after a mark. Both end in kAmBanner, so a line
// about a banner with another id does not satisfy them.
const std::string kBannerShown = std::string("ad shown mobileads banner ") + adpolicy_test::kAmBanner;
const std::string kBannerHidden = std::string("ad hidden mobileads banner ") + adpolicy_test::kAmBanner;

// The loading screen as the scene data lays it out: the loader on the root, switched
// off, and the ad trigger on a child.
void buildLoading(engine::Scene& scene) {
  // The loader starts switched off, so finding it enabled later proves that the trigger handed
  // over to it.
  auto& root = scene.create("Loading");
  root.add<game::loadinng>().setEnabled(false);
  root.createChild("AdTrigger").add<game::CallAndShowInterstitial>();
}

void buildEmpty(engine::Scene&) {}

// Runs one pass through the loading screen into "PlayScene"; the trace from its start.
size_t passLoadingScreen(PolicyWorld& w) {
  // The name has to be stored before the load, because the loading screen takes the scene to go to
  // from this key.
  w.store().setString("LName", "PlayScene");
  w.e().scenes().load("Loading");
  // Marked before the first frame, which is when the trigger runs, so its trace lines fall after
  // the mark.
  const size_t mark = w.mark();
  w.frames(1);
  return mark;
}

// Counts the policy's own trace lines. The trigger also writes under "adpolicy ", so lines with
// "loading" are left out: "adpolicy loading first-play" adds 0, while "adpolicy AdmobAppLovinAds
// picks AM-I" adds 1.
int policyAsked(PolicyWorld& w, size_t mark) {
  int n = 0;
  for (const auto& line : w.since(mark))
    n += line.starts_with("adpolicy ") && line.find("loading") == std::string::npos;
  return n;
}

// FirstPlay in the store separates the two passes. The first pass sets it to 1 and asks for
// nothing, although both AdMob interstitials are ready; the second finds it set and shows one.
TEST(LoadingScreenTrigger, FirstPlayGoesStraightOnThenAnInterstitialEveryTime) {
  PolicyOptions o;
  o.ready = {.amI = true, .amI2 = true};
  o.provider = Adds::AdPrefKey::Admob;
  PolicyWorld w(o);
  w.e().scenes().add("Loading", buildLoading);
  w.e().scenes().add("PlayScene", buildEmpty);
  w.settle();
  w.e().clock().setTimeScale(0.f);  // whatever the scene before left

  size_t mark = passLoadingScreen(w);
  // At scale 0 game time stands still, so the loading screen has to put the scale back to 1
  // itself.
  EXPECT_EQ(w.e().clock().timeScale(), 1.f);
  EXPECT_EQ(w.store().getInt("FirstPlay"), 1);
  EXPECT_TRUE(w.tracedSince(mark, "adpolicy loading first-play"));
  EXPECT_EQ(policyAsked(w, mark), 0);
  auto* loader = w.e().find("Loading")->get<game::loadinng>();
  EXPECT_TRUE(loader->enabled());
  EXPECT_EQ(w.e().find("AdTrigger"), nullptr);  // gone at the end of its first frame
  w.seconds(1);
  EXPECT_EQ(w.e().loadedScene()->name(), "PlayScene");
  EXPECT_EQ(w.countSince(mark, "ad shown"), 0);

  mark = passLoadingScreen(w);
  EXPECT_TRUE(w.tracedSince(mark, "adpolicy loading interstitial"));
  // Both AdMob slots are ready and the provider is Admob, so the chain stops at its first entry
  // and never gets to AM-I2.
  EXPECT_TRUE(w.tracedSince(mark, "adpolicy AdmobAppLovinAds picks AM-I"));
  EXPECT_TRUE(w.logged("Alma Appodeal.show"));
  EXPECT_TRUE(w.e().find("Loading")->get<game::loadinng>()->enabled());
  // The interstitial covers the screen while the next scene loads behind it.
  w.seconds(1);
  EXPECT_EQ(w.e().loadedScene()->name(), "PlayScene");
  // The ad must outlive the scene that asked for it: the loading scene has been replaced by now.
  EXPECT_TRUE(w.showingFullScreen());
}

// Here the trigger shares its object with the loader. If it removed the whole object instead of
// just itself, the loader would go too and PlayScene would never load.
TEST(LoadingScreenTrigger, OnTheLoaderItselfOnlyTheTriggerGoes) {
  PolicyWorld w;
  w.e().scenes().add("Loading", [](engine::Scene& scene) {
    auto& root = scene.create("Loading");
    root.add<game::loadinng>().setEnabled(false);
    root.add<game::CallAndShowInterstitial>();
  });
  w.e().scenes().add("PlayScene", buildEmpty);
  passLoadingScreen(w);
  w.frames(1);
  ASSERT_NE(w.e().find("Loading"), nullptr);
  EXPECT_EQ(w.e().find("Loading")->get<game::CallAndShowInterstitial>(), nullptr);
  w.seconds(1);
  EXPECT_EQ(w.e().loadedScene()->name(), "PlayScene");
}

// Borrowed pointers into an object owned by the world's persistent scene, so they are valid only
// while that world lives.
struct Countdown {
  game::WatchAdController* timer;
  engine::SceneObject* panel;
  engine::UiText* text;
};

// Wires the timer to its panel and text before the object is adopted, so that it goes live with
// its links set and already active. Moving the handle leaves the object where it is, which keeps
// the returned pointers good.
Countdown makeCountdown(PolicyWorld& w) {
  auto obj = engine::SceneObject::make("WatchAd");
  auto& timer = obj->add<game::WatchAdController>();
  engine::SceneObject& panel = obj->createChild("TimerPanel");
  auto& text = panel.add<engine::UiText>();
  timer.TimerPanel = &panel;
  timer.m_TimerTxt = &text;
  timer.isActive = true;
  w.e().persistentScene().adopt(std::move(obj));
  return {&timer, &panel, &text};
}

TEST(ForcedAdCountdown, WarnsForTheLastFiveSecondsAsksThePolicyAndStartsOver) {
  PolicyWorld w;
  Countdown c = makeCountdown(w);
  w.frames(1);  // started, then one frame counted
  // The timer starts at 120 and one frame takes off 1/60, which leaves about 119.983.
  EXPECT_NEAR(c.timer->AdTimer, 120.f - 1.f / 60, 1e-4);
  EXPECT_FALSE(c.panel->activeSelf());
  EXPECT_EQ(game::WatchAdController::Instance(w.e()), c.timer);

  c.timer->AdTimer = 6.f;
  w.seconds(0.4);
  EXPECT_FALSE(c.panel->activeSelf());
  // The text is kept up to date even while the panel is hidden. It rounds to the nearest second: 6
  // - 0.4 = 5.6 reads as 6, and 5.6 - 1.3 = 4.3 reads as 4. Rounding up would give 5 at the second
  // check, and cutting off the fraction would give 5 here.
  EXPECT_EQ(c.text->text, "Advertising Will Show in 6 Seconds");
  w.seconds(1.3);  // 4.3 s left
  EXPECT_TRUE(c.panel->activeSelf());
  EXPECT_EQ(c.text->text, "Advertising Will Show in 4 Seconds");

  // Paused: game time stands still and so does the countdown.
  w.e().clock().setTimeScale(0.f);
  const float frozen = c.timer->AdTimer;
  w.seconds(2);
  EXPECT_EQ(c.timer->AdTimer, frozen);
  w.e().clock().setTimeScale(1.f);

  const size_t mark = w.mark();
  // About 4.3 s were left, so 4.5 s cross zero once, some 0.2 s before the end. The timer then
  // reads near 119.8, and a count of exactly 1 shows that the request is not repeated on the
  // frames after it.
  w.seconds(4.5);
  EXPECT_EQ(w.countSince(mark, "adpolicy AppLovinAdmobAds fallback"), 1);
  EXPECT_GT(c.timer->AdTimer, 115.f);  // reset by the policy, counting down again
  EXPECT_FALSE(c.panel->activeSelf());
}

// A skipped request must leave the timer at or below zero, since that is what makes the next frame
// ask again. The skip applies to the first request alone, so the second one goes through to the
// chain.
TEST(ForcedAdCountdown, ASkippedOpportunityIsAskedAgainNextFrame) {
  PolicyOptions o;
  o.launched = false;
  PolicyWorld w(o);
  Countdown c = makeCountdown(w);
  w.frames(1);
  // Less than one frame of 1/60 (about 0.0167), so the next frame takes it to about -0.007 and the
  // request is due at once.
  c.timer->AdTimer = 0.01f;
  size_t mark = w.mark();
  w.frames(1);
  EXPECT_TRUE(w.tracedSince(mark, "adpolicy skip first-show"));
  EXPECT_LE(c.timer->AdTimer, 0.f);
  mark = w.mark();
  w.frames(1);
  EXPECT_TRUE(w.tracedSince(mark, "adpolicy AppLovinAdmobAds fallback"));
  // Exactly 120, because the policy resets the timer after this frame's time has been taken off;
  // the new count begins with the next frame.
  EXPECT_EQ(c.timer->AdTimer, 120.f);
}

TEST(ForcedAdCountdown, InactiveItWaitsAndActivateStartsIt) {
  PolicyWorld w;
  Countdown c = makeCountdown(w);
  c.timer->Activate(false);
  w.seconds(1);
  EXPECT_EQ(c.timer->AdTimer, 120.f);  // set when its scene started, not counted
  c.timer->Activate(true);
  w.seconds(1);
  // The allowance of 0.05 is three frames of 1/60, which leaves room for the frame on which
  // counting begins.
  EXPECT_NEAR(c.timer->AdTimer, 119.f, 0.05f);
  c.timer->ResetTimer();
  EXPECT_EQ(c.timer->AdTimer, 120.f);
}

// The object is adopted inactive, so nothing is asked before the mark. No frame runs between the
// switches, so the request has to be made at the moment of showing: two showings give two lines,
// and the hiding between them adds none.
TEST(AdsCallTrigger, AsksForAnInterstitialEachTimeItsObjectIsShown) {
  PolicyWorld w;
  w.frames(1);
  auto obj = engine::SceneObject::make("PauseMenu");
  obj->setActive(false);
  obj->add<game::AdsCall>();
  engine::SceneObject& menu = w.e().persistentScene().adopt(std::move(obj));
  const size_t mark = w.mark();
  menu.setActive(true);
  menu.setActive(false);
  menu.setActive(true);
  EXPECT_EQ(w.countSince(mark, "adpolicy AppLovinAdmobAds fallback"), 2);
}

TEST(HideBannerTrigger, KeepsBannersDownThenRequestsThemAgain) {
  PolicyWorld w;
  w.frames(1);
  // Puts a banner up first, so that the panel has something to take down.
  w.policy().ShowBanner();
  w.frames(5);
  ASSERT_TRUE(w.admob().BannerShowing);

  auto obj = engine::SceneObject::make("Panel");
  obj->setActive(false);
  obj->add<game::HideBanner>();
  engine::SceneObject& panel = w.e().persistentScene().adopt(std::move(obj));
  size_t mark = w.mark();
  panel.setActive(true);
  w.frames(2);
  EXPECT_TRUE(w.tracedSince(mark, kBannerHidden));
  // The panel does more than hide the current banner. It also clears this flag, which has to stay
  // false while the panel is up, or the ShowBanner call below would bring the banner back.
  EXPECT_FALSE(w.natives().CanShowBanner);
  w.policy().ShowBanner();  // withheld while the panel is up
  w.frames(5);
  EXPECT_FALSE(w.admob().BannerShowing);

  // A fresh mark, so that the shown line found below can only come from after the panel was
  // closed.
  mark = w.mark();
  panel.setActive(false);
  w.frames(5);
  EXPECT_TRUE(w.natives().CanShowBanner);
  EXPECT_TRUE(w.tracedSince(mark, kBannerShown));  // a new request, not an unhide
  EXPECT_TRUE(w.admob().BannerShowing);
}

// With region 1 and the SmartBanner type, the policy's banner is an in-house window and not a
// network one, so the trigger has to close that kind as well.
TEST(HideBannerTrigger, AlsoTakesTheInHouseBannersDown) {
  PolicyOptions o;
  o.region = 1;
  o.banner = Adds::BannerType::SmartBanner;
  PolicyWorld w(o);
  w.frames(1);
  w.policy().ShowBanner();
  w.seconds(0.2);
  ASSERT_TRUE(w.windowUp(&IH_AdsManager::SmartBanner));
  w.spawn<game::HideBanner>("Panel");
  // Checked straight after the spawn with no frame asked for in between: the window must close as
  // soon as the trigger goes live.
  EXPECT_FALSE(w.windowUp(&IH_AdsManager::SmartBanner));
}

TEST(TimelineBanner, OnlyInBannerModeNone) {
  // Each mode gets a world of its own, so no banner or flag carries over from the mode before.
  for (auto mode : {Adds::BannerType::None, Adds::BannerType::TopBanner, Adds::BannerType::SmartBanner}) {
    PolicyOptions o;
    o.banner = mode;
    PolicyWorld w(o);
    w.frames(1);
    auto obj = engine::SceneObject::make("Timeline");
    obj->setActive(false);
    obj->add<game::TimelineAdsController>();
    engine::SceneObject& timeline = w.e().persistentScene().adopt(std::move(obj));
    const size_t mark = w.mark();
    timeline.setActive(true);
    w.frames(5);
    const bool none = mode == Adds::BannerType::None;
    // Comparing with none covers both directions: mode None must show the banner, while TopBanner
    // and SmartBanner must leave no such line. The mode's number is printed to tell which pass
    // failed.
    EXPECT_EQ(w.tracedSince(mark, kBannerShown), none) << static_cast<int>(mode);
    EXPECT_EQ(w.admob().timelineBanner() != nullptr, none) << static_cast<int>(mode);
    timeline.setActive(false);
    w.frames(1);
    EXPECT_EQ(w.tracedSince(mark, kBannerHidden), none) << static_cast<int>(mode);
    // Null in every mode: in None the banner was let go on hiding, in the others there was none to
    // begin with.
    EXPECT_EQ(w.admob().timelineBanner(), nullptr) << static_cast<int>(mode);
  }
}

TEST(BannerHolder, PersistsShowsForTheHudAndStaysDownInTheMenu) {
  PolicyWorld w;
  w.e().scenes().add("MainMenu", [](engine::Scene& scene) { scene.create("AdObj").add<game::BannerAd>(); });
  w.e().scenes().add("PlayScene", buildEmpty);
  w.e().scenes().load("MainMenu");
  w.frames(2);
  engine::SceneObject* holder = w.e().find("AdObj");
  ASSERT_NE(holder, nullptr);
  // BannerAd derives from BannerControls, so the holder is found here through its base type, which
  // is also how the calls below reach it.
  auto* banner = holder->get<game::BannerControls>();
  ASSERT_NE(banner, nullptr);

  w.e().scenes().load("PlayScene");
  w.frames(2);
  // Compares addresses, not just names. PlayScene's builder creates nothing, so this has to be the
  // menu's own object carried over.
  ASSERT_EQ(w.e().find("AdObj"), holder);  // kept across the load
  size_t mark = w.mark();
  banner->LoadBannerAd();
  w.frames(5);
  EXPECT_TRUE(banner->HasAd);
  EXPECT_TRUE(w.tracedSince(mark, kBannerShown));
  EXPECT_TRUE(w.admob().BannerShowing);

  banner->DestroyBanner();
  w.frames(1);
  EXPECT_FALSE(banner->HasAd);
  EXPECT_FALSE(w.admob().BannerShowing);
  EXPECT_FALSE(w.natives().CanShowBanner);
  EXPECT_TRUE(w.tracedSince(mark, kBannerHidden));

  // Back in the menu with a banner asked for: it is taken down there, every frame.
  banner->LoadBannerAd();
  w.frames(5);
  ASSERT_TRUE(w.admob().BannerShowing);
  // This runs the menu's builder a second time and creates another AdObj. The lines below still
  // use the pointer taken at the start, so the first holder has to survive the reload.
  w.e().scenes().load("MainMenu");
  w.frames(2);
  EXPECT_FALSE(w.admob().BannerShowing);
  EXPECT_FALSE(w.natives().CanShowBanner);
  // Goes straight to the AdMob manager, past the policy and the holder, to show that the menu also
  // takes down a banner the holder did not ask for.
  w.admob().RequestBanner();
  w.frames(5);
  EXPECT_FALSE(w.admob().BannerShowing);

  auto* holderAd = dynamic_cast<game::BannerAd*>(banner);
  holderAd->RequestBanner();
  EXPECT_TRUE(banner->requesting);
  EXPECT_TRUE(banner->OnMenu);
}

// showedsumo counts starts and wraps at three: 0 to 1 and 1 to 2 keep the panel closed, 2 to 0
// shows it. The expected and stored arrays list two full rounds of this.
TEST(PromotionPanel, ShowsOnEveryThirdStartUntilItsLinkIsUsed) {
  PolicyWorld w;
  const bool expected[] = {false, false, true, false, false, true};
  const int stored[] = {1, 2, 0, 1, 2, 0};
  for (size_t i = 0; i < std::size(expected); ++i) {
    auto& panel = w.spawn<game::sumoreklam>("sumo" + std::to_string(i));
    w.frames(1);
    EXPECT_EQ(panel.object().activeSelf(), expected[i]) << "start " << i;
    EXPECT_EQ(w.store().getInt("showedsumo"), stored[i]) << "start " << i;
    // Only the first panel to appear is closed, which tests close(); the sixth stays up.
    if (expected[i] && i == 2) {
      panel.close();
      EXPECT_FALSE(panel.object().activeSelf());
    }
  }

  // The last one is up: use its link, and it never comes back.
  auto& shown = w.spawn<game::sumoreklam>("sumoLink");
  // Set after the spawn but before the first frame, which works because the panel reads the count
  // when it starts, not when it is created. With 2 stored, this start is due to show.
  w.store().setInt("showedsumo", 2);
  w.frames(1);
  shown.object().setActive(true);
  shown.gotolink();
  EXPECT_FALSE(shown.object().activeSelf());
  EXPECT_EQ(w.store().getInt("clickedsumo"), 1);
  ASSERT_FALSE(w.e().device().linksOpened().empty());
  EXPECT_EQ(w.e().device().linksOpened().back(),
            "https://play.google.com/store/apps/details?id=com.velmoric.Korvanta2");
  // Makes the next start due again, so that only clickedsumo can keep the panel closed. The count
  // still being 2 afterwards shows that starts are no longer counted once the link has been used.
  w.store().setInt("showedsumo", 2);
  auto& after = w.spawn<game::sumoreklam>("sumoAfter");
  w.frames(1);
  EXPECT_FALSE(after.object().activeSelf());
  EXPECT_EQ(w.store().getInt("showedsumo"), 2);
}

TEST(PauseWhileShown, NearlyStopsTheGameAndRestoresTheTimeScale) {
  PolicyWorld w;
  w.frames(1);
  auto obj = engine::SceneObject::make("Popup");
  obj->setActive(false);
  obj->add<game::PauseOnShow>();
  engine::SceneObject& popup = w.e().persistentScene().adopt(std::move(obj));
  auto& audio = engine::AudioSystem::of(w.e());

  w.e().clock().setTimeScale(1.f);
  popup.setActive(true);
  EXPECT_FLOAT_EQ(w.e().clock().timeScale(), 0.0001f);
  EXPECT_TRUE(audio.paused());
  popup.setActive(false);
  EXPECT_EQ(w.e().clock().timeScale(), 1.f);
  EXPECT_FALSE(audio.paused());

  // The scale it found is the one it gives back.
  w.e().clock().setTimeScale(0.5f);
  popup.setActive(true);
  popup.get<game::PauseOnShow>()->PauseApp(false);
  EXPECT_EQ(w.e().clock().timeScale(), 0.5f);
  EXPECT_FALSE(audio.paused());
}

TEST(InHouseListItem, LeavesTheListAndComesBackInItsPlaceOnceItHasAnApp) {
  PolicyWorld w;
  // The descriptor is written before the item goes live, so that the window, which is told to use
  // the old file, has an app to offer without a server.
  adpolicy_test::writeCachedPromo(w.dataDir(), game::InHouse::Icon, "com.maker.Listed");
  auto contentObj = engine::SceneObject::make("Content");
  contentObj->createChild("Level1");
  engine::SceneObject& item = contentObj->createChild("Promo");
  // A sibling after the item makes its place matter: putting it back at the end of the list would
  // give Level1, Level2, Promo and fail below.
  contentObj->createChild("Level2");
  auto& window = item.add<game::CrossPromoController>();
  window.inHouse = game::InHouse::Icon;
  window.UseOldFile = true;
  window.PromoWindow = &item.createChild("PromoWindow");
  // Any scale other than 1 would do; it makes the reset to 1 on return visible.
  item.transform().setLocalScale(engine::vec3(0.5f));
  auto& handler = item.add<game::LevelsAdsHandler>();
  engine::SceneObject& content = w.e().persistentScene().adopt(std::move(contentObj));

  w.frames(3);
  // Taken out of the list but not destroyed: the item and its window are still used below, so the
  // detached object has to stay alive.
  EXPECT_EQ(item.parent(), nullptr);
  ASSERT_EQ(content.childCount(), 2u);
  EXPECT_FALSE(window.PromoWindow->activeSelf());

  window.ShowAd();
  w.frames(1);
  ASSERT_EQ(item.parent(), &content);
  ASSERT_EQ(content.childCount(), 3u);
  EXPECT_EQ(content.child(0)->name(), "Level1");
  EXPECT_EQ(content.child(1), &item);
  EXPECT_EQ(content.child(2)->name(), "Level2");
  EXPECT_EQ(item.transform().localScale(), engine::vec3(1.f));
  // The handler's work ends once the item is back, so it switches itself off.
  EXPECT_FALSE(handler.enabled());
}

// The counterpart of the test above. ShowAd is called here too, but the window has no app, so the
// call alone must not bring the item back.
TEST(InHouseListItem, StaysOutWhileItsWindowHasNothing) {
  PolicyWorld w;
  auto contentObj = engine::SceneObject::make("Content");
  engine::SceneObject& item = contentObj->createChild("Promo");
  auto& window = item.add<game::CrossPromoController>();
  window.inHouse = game::InHouse::Icon;
  window.UseOldFile = true;  // no cached descriptor and no server: no app
  window.PromoWindow = &item.createChild("PromoWindow");
  item.add<game::LevelsAdsHandler>();
  engine::SceneObject& content = w.e().persistentScene().adopt(std::move(contentObj));
  w.frames(3);
  window.ShowAd();
  w.frames(3);
  EXPECT_EQ(item.parent(), nullptr);
  EXPECT_EQ(content.childCount(), 0u);
}

TEST(StaticAdsFacade, PassesThroughAndNeverFails) {
  // With nothing to call, every operation is a harmless no-op.
  game::AdsManager::Interstitial_Ad();
  game::AdsManager::Rewarded_Ad();
  game::AdsManager::Rate_Us();
  game::AdsManager::MoreGames();
  game::AdsManager::Analytics("Main Menu");
  game::AdsManager::Unload_Resources();

  PolicyWorld w;
  w.spawn<game::AnalyticsLogger>("Analytics");
  w.frames(1);
  const size_t mark = w.mark();
  game::AdsManager::Interstitial_Ad();
  game::AdsManager::Rewarded_Ad();
  EXPECT_TRUE(w.tracedSince(mark, "adpolicy AppLovinAdmobAds fallback"));
  EXPECT_TRUE(w.tracedSince(mark, "adpolicy AppLovinAdmobRewardedAds fallback"));
  game::AdsManager::Rate_Us();
  game::AdsManager::MoreGames();
  // One link from Rate_Us and one from MoreGames.
  EXPECT_EQ(w.e().device().linksOpened().size(), 2u);
  game::AdsManager::Analytics("3. Main Menu!");
  // The space and the exclamation mark both come out as underscores. The check looks for this part
  // only and says nothing about what becomes of the leading "3. ".
  EXPECT_TRUE(w.logged("Main_Menu_"));
}

}  // namespace
