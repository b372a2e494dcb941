// The support services: the ads test panel's unit, banner-mode and app-open toggles with
// their colours, the focus notifications, the notification start-up and the analytics
// screen-name filter.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/engine.h"
#include "engine/store/store.h"
#include "engine/ui/ui_controls.h"
#include "engine/ui/ui_graphic.h"
#include "game/adbase/AddIds.h"
#include "game/adnetworks/AdmobAdsManager.h"
#include "game/support/AdsTestPanel.h"
#include "game/support/AnalyticsLogger.h"
#include "game/support/AppstoreHandler.h"
#include "game/support/FocusNotifications.h"
#include "game/support/NotificationController.h"
#include "sdk/notifications/local_notifications.h"
#include "support/ad_policy_world.h"

namespace {

using adpolicy_test::PolicyOptions;
using adpolicy_test::PolicyWorld;
using game::Adds;
using game::AdsTestPanel;

// A button with its own image, the way the panel's buttons are laid out.
engine::Ref<engine::UiButton> button(engine::SceneObject& parent, const std::string& name) {
  // The image goes on first so that the button has a graphic to tint; colour() below reads its
  // colour through targetGraphic().
  engine::SceneObject& b = parent.createChild(name);
  b.add<engine::UiImage>();
  return &b.add<engine::UiButton>();
}

// Follows targetGraphic() without a check, so it is only for buttons made by the helper above.
engine::vec4 colour(const engine::Ref<engine::UiButton>& b) { return b->targetGraphic()->color; }

// Both pointers refer to objects owned by the world's scene and must not outlive it.
struct Panel {
  AdsTestPanel* panel;
  engine::SceneObject* nativePanel;
};

// Builds the panel with each button it uses and a native panel beneath it. Fields are filled
// through member pointers before the object joins the scene, because the panel colours its buttons
// when it starts and needs them all by then.
Panel makePanel(PolicyWorld& w) {
  auto obj = engine::SceneObject::make("AdsTestPanel");
  auto& p = obj->add<AdsTestPanel>();
  for (auto [field, name] :
       std::initializer_list<std::pair<engine::Ref<engine::UiButton> AdsTestPanel::*, const char*>>{
           {&AdsTestPanel::AppOpenButton, "AppOpen"},
           {&AdsTestPanel::BannerButton, "Banner"},
           {&AdsTestPanel::InterstitialButton, "Interstitial"},
           {&AdsTestPanel::RewardedButton, "Rewarded"},
           {&AdsTestPanel::RewardedInterstitialButton, "RewardedInterstitial"},
           {&AdsTestPanel::NativeButton, "Native"},
           {&AdsTestPanel::AdmobNativeButton, "AdmobNative"},
           {&AdsTestPanel::ShowTopBanner, "Top"},
           {&AdsTestPanel::ShowSmartBanner, "Smart"},
           {&AdsTestPanel::DisableBanner, "NoBanner"}})
    p.*field = button(*obj, name);
  engine::SceneObject& native = obj->createChild("NativePanel");
  // Starts switched off, so the first toggle has to turn it on.
  native.setActive(false);
  p.NativeAdsController = &native;
  w.e().persistentScene().adopt(std::move(obj));
  return {&p, &native};
}

// With no "Banner" key the panel starts as if 0 were stored, and this overrides the TopBanner mode
// of the scene. A missing "ToggleAO" likewise counts as 0, which selects the test app-open unit
// and the on colour.
TEST(AdsTestPanel, StartingWithNothingStoredSetsNoBannerAndTheTestAppOpenUnit) {
  PolicyWorld w;  // banner mode TopBanner in the scene
  Panel p = makePanel(w);
  w.frames(1);
  EXPECT_EQ(w.adds().Banner, Adds::BannerType::None);
  EXPECT_EQ(colour(p.panel->DisableBanner), AdsTestPanel::kOn);
  EXPECT_EQ(colour(p.panel->ShowTopBanner), AdsTestPanel::kOff);
  EXPECT_EQ(colour(p.panel->ShowSmartBanner), AdsTestPanel::kOff);
  EXPECT_EQ(colour(p.panel->AppOpenButton), AdsTestPanel::kOn);
  EXPECT_EQ(game::AddIds::AdmobAOId, "ca-app-pub-3940256099942544/3419835294");
}

// The stored number picks the mode: 0 none, 1 top, 2 smart. Exactly one of the three buttons has
// the on colour for each, so a press must also turn off the one that was lit before.
TEST(AdsTestPanel, BannerModesByStoredChoice) {
  struct ModeCase {
    int stored;
    bool smart, top, none;
    Adds::BannerType mode;
  };
  // The order matters: the smart banner comes last, and the unknown mode tried after the loop must
  // leave that one in place.
  const ModeCase cases[] = {{0, false, false, true, Adds::BannerType::None},
                            {1, false, true, false, Adds::BannerType::TopBanner},
                            {2, true, false, false, Adds::BannerType::SmartBanner}};
  PolicyWorld w;
  Panel p = makePanel(w);
  w.frames(1);
  for (const ModeCase& c : cases) {
    p.panel->ToggleBanner(c.stored);
    EXPECT_EQ(w.store().getInt("Banner"), c.stored);
    EXPECT_EQ(w.adds().Banner, c.mode) << c.stored;
    EXPECT_EQ(colour(p.panel->ShowSmartBanner), c.smart ? AdsTestPanel::kOn : AdsTestPanel::kOff) << c.stored;
    EXPECT_EQ(colour(p.panel->ShowTopBanner), c.top ? AdsTestPanel::kOn : AdsTestPanel::kOff) << c.stored;
    EXPECT_EQ(colour(p.panel->DisableBanner), c.none ? AdsTestPanel::kOn : AdsTestPanel::kOff) << c.stored;
  }
  // An unknown mode is stored and changes nothing else.
  p.panel->ToggleBanner(3);
  EXPECT_EQ(w.store().getInt("Banner"), 3);
  EXPECT_EQ(w.adds().Banner, Adds::BannerType::SmartBanner);
  EXPECT_EQ(colour(p.panel->ShowSmartBanner), AdsTestPanel::kOn);
  EXPECT_EQ(colour(p.panel->DisableBanner), AdsTestPanel::kOff);
}

// Each row ties a toggle to the button it colours and the AddIds field it writes, so a toggle
// wired to the wrong field or button fails in its own row.
TEST(AdsTestPanel, UnitTogglesSwitchBetweenTheTestUnitAndNone) {
  struct UnitCase {
    void (AdsTestPanel::*toggle)();
    engine::Ref<engine::UiButton> AdsTestPanel::*button;
    std::string* field;
    const char* testUnit;
  };
  // The normal and the native-style banner share one test unit but have separate fields, so each
  // needs its own row.
  const UnitCase cases[] = {
      {&AdsTestPanel::ToggleBannerID, &AdsTestPanel::BannerButton, &game::AddIds::AdmobBannerId,
       "ca-app-pub-3940256099942544/6300978111"},
      {&AdsTestPanel::ToggleInterstitialID, &AdsTestPanel::InterstitialButton, &game::AddIds::AdmobInterstitialId,
       "ca-app-pub-3940256099942544/1033173712"},
      {&AdsTestPanel::ToggleRewardedID, &AdsTestPanel::RewardedButton, &game::AddIds::AdmobRVId,
       "ca-app-pub-3940256099942544/5224354917"},
      {&AdsTestPanel::ToggleRewardedInterID, &AdsTestPanel::RewardedInterstitialButton, &game::AddIds::AdmobRVInt,
       "ca-app-pub-3940256099942544/5354046379"},
      {&AdsTestPanel::ToggleNativeBannerID, &AdsTestPanel::NativeButton, &game::AddIds::AdmobNativeBannerId,
       "ca-app-pub-3940256099942544/6300978111"},
  };
  PolicyWorld w;
  Panel p = makePanel(w);
  w.frames(1);
  // The first press installs the test unit over the one the world had set, and the second switches
  // the unit off again. The world's own unit does not come back.
  for (const UnitCase& c : cases) {
    (p.panel->*c.toggle)();
    EXPECT_EQ(*c.field, c.testUnit);
    EXPECT_EQ(colour(p.panel->*c.button), AdsTestPanel::kOn) << c.testUnit;
    (p.panel->*c.toggle)();
    EXPECT_EQ(*c.field, "");
    EXPECT_EQ(colour(p.panel->*c.button), AdsTestPanel::kOff) << c.testUnit;
  }
  // The low-memory units are not the panel's.
  EXPECT_EQ(game::AddIds::AdmobInterstitialIdStatic, adpolicy_test::kAmInterstitialStatic);
}

// The ad manager reads the unit when it loads, not when it starts. A toggle made long after
// start-up therefore reaches the next request without rebuilding anything, as the traced unit
// shows.
TEST(AdsTestPanel, TheNextLoadUsesTheToggledUnit) {
  PolicyWorld w;
  Panel p = makePanel(w);
  // Lets the start-up requests finish first, so the load traced after the mark is the one made
  // here.
  w.settle();
  p.panel->ToggleInterstitialID();
  const size_t mark = w.mark();
  w.admob().LoadInterstitial();
  w.seconds(0.5);
  EXPECT_TRUE(w.tracedSince(mark, "ad loaded mobileads interstitial ca-app-pub-3940256099942544/1033173712"));
  EXPECT_TRUE(w.admob().isInterstitialLoaded());
}

// The stored flag is inverted: 0 means the test unit is on and 1 means it is off. A press flips
// only the flag and the colour; AddIds changes when CheckAOstatus runs, which happens at the
// panel's start or by a direct call.
TEST(AdsTestPanel, AppOpenChoiceTakesEffectAtTheNextStart) {
  PolicyWorld w;
  // Stored before the panel exists, because the flag is read when the panel starts.
  w.store().setInt("ToggleAO", 1);
  Panel p = makePanel(w);
  w.frames(1);
  EXPECT_EQ(game::AddIds::AdmobAOId, "");
  EXPECT_EQ(colour(p.panel->AppOpenButton), AdsTestPanel::kOff);

  p.panel->ToggleAppOpenID();
  EXPECT_EQ(w.store().getInt("ToggleAO"), 0);
  EXPECT_EQ(colour(p.panel->AppOpenButton), AdsTestPanel::kOn);
  EXPECT_EQ(game::AddIds::AdmobAOId, "");  // until the panel starts again
  // Stands in for a new start: it copies the flag, now 0, into the unit.
  p.panel->CheckAOstatus();
  EXPECT_EQ(game::AddIds::AdmobAOId, "ca-app-pub-3940256099942544/3419835294");

  p.panel->ToggleAppOpenID();
  EXPECT_EQ(w.store().getInt("ToggleAO"), 1);
  EXPECT_EQ(colour(p.panel->AppOpenButton), AdsTestPanel::kOff);
}

// Each of these toggles is pressed twice, so both directions are covered.
TEST(AdsTestPanel, NativePanelLoggerColourOnlyToggleAndInHouseBanner) {
  PolicyWorld w;
  Panel p = makePanel(w);
  w.frames(1);
  p.panel->ToggleNativeAdsController();
  EXPECT_TRUE(p.nativePanel->activeSelf());
  p.panel->ToggleNativeAdsController();
  EXPECT_FALSE(p.nativePanel->activeSelf());

  p.panel->ToggleAdmobLogger();
  EXPECT_TRUE(w.admob().ShowDebug);
  p.panel->ToggleAdmobLogger();
  EXPECT_FALSE(w.admob().ShowDebug);

  const std::string unitBefore = game::AddIds::AdmobNativeBannerId;
  // This toggle changes a colour and nothing else, so the native banner unit is compared with the
  // value saved just before.
  p.panel->ToggleAdmobNativeID();
  EXPECT_EQ(colour(p.panel->AdmobNativeButton), AdsTestPanel::kOn);
  EXPECT_EQ(game::AddIds::AdmobNativeBannerId, unitBefore);
  p.panel->ToggleAdmobNativeID();
  EXPECT_EQ(colour(p.panel->AdmobNativeButton), AdsTestPanel::kOff);

  // The in-house window this opens is the smart banner, not the full-screen ad.
  p.panel->ShowInhouse();
  EXPECT_TRUE(w.windowUp(&game::IH_AdsManager::SmartBanner));
}

// The store handler is a singleton that, once destroyed (with this case's engine), is
// never made again in the process: this is its only case here.
TEST(AdsTestPanel, RateUsOpensTheAppleStorePageThroughTheStoreHandler) {
  PolicyWorld w;
  Panel p = makePanel(w);
  w.frames(1);
  game::AddIds::AppleAppID = "1234567890";
  p.panel->RateUs();
  // The handler's object is not placed by the test; the first RateUs makes it.
  ASSERT_NE(w.e().find("~AppstoreHandler"), nullptr);
  ASSERT_EQ(w.e().device().linksOpened().size(), 1u);
  EXPECT_EQ(w.e().device().linksOpened().back(), "https://apps.apple.com/app/id1234567890");
  game::AddIds::AppleAppID = "12/../x";  // not a number: nothing goes into a link
  p.panel->RateUs();
  // Still one link, so the second request was dropped instead of opening a page with a malformed
  // id.
  EXPECT_EQ(w.e().device().linksOpened().size(), 1u);
  game::AppstoreHandler::Instance(w.e())->appstoreClosed();
  EXPECT_TRUE(w.logged("AppstoreHandler:: Appstore closed."));
}

// Notifications.

struct Reminders {
  // The component belongs to the world's scene, and the service beside it belongs to that world's
  // engine. All components in one world therefore share one pending list.
  game::FocusNotifications* focus;
  sdk::notifications::LocalNotifications* notes;
};

Reminders makeReminders(PolicyWorld& w, std::vector<std::string> texts) {
  auto list = std::make_shared<game::AppNotifications>();
  list->Notifications = std::move(texts);
  // The list is captured by reference, so the callback has to run inside spawn, before this
  // function returns. It also hands over the texts before the component is used.
  auto& focus =
      w.spawn<game::FocusNotifications>("Notifications", [&](game::FocusNotifications& f) { f.messeges = list; });
  return {&focus, &sdk::notifications::LocalNotifications::of(w.e())};
}

// Walks through two absences. In the first the player returns after two hours, and the clock then
// passes four hours in all, beyond the three-hour mark, with nothing delivered. In the second the
// clock goes one second past three hours and the reminder arrives.
TEST(FocusNotifications, LeavingSchedulesOneReminderThreeHoursAheadComingBackCancelsIt) {
  PolicyWorld w;
  Reminders r = makeReminders(w, {"Your car is waiting", "The road is clear", "Come back for a drive"});
  w.frames(1);
  const double before = r.notes->deviceTime();
  size_t mark = w.mark();
  w.e().setFocus(false);
  ASSERT_EQ(r.notes->pending().size(), 1u);
  // Refers into the pending list, so it must not be used once the return of focus has emptied that
  // list.
  const auto& n = r.notes->pending().front();
  EXPECT_EQ(n.content.title, "Korvanta");
  EXPECT_EQ(n.content.text, r.focus->picked());
  EXPECT_EQ(n.content.smallIcon, "");
  EXPECT_EQ(n.content.largeIcon, "");
  EXPECT_EQ(n.content.customData, "");
  // One second of tolerance covers the device clock moving between the reading and the scheduling.
  // Three hours are the 10800 s in the trace line below.
  EXPECT_NEAR(n.fireTime - before, 3 * 3600.0, 1.0);
  EXPECT_TRUE(w.tracedSince(mark, "notification scheduled " + std::to_string(n.id) + " 10800s Korvanta"));

  // Back within three hours: nothing is left to arrive.
  r.notes->advanceDeviceClock(2 * 3600.0);
  w.frames(1);
  mark = w.mark();
  w.e().setFocus(true);
  EXPECT_TRUE(r.notes->pending().empty());
  EXPECT_TRUE(w.tracedSince(mark, "notification cancelled all"));
  r.notes->advanceDeviceClock(2 * 3600.0);
  w.frames(2);
  EXPECT_TRUE(r.notes->delivered().empty());

  // Away for longer: the reminder arrives.
  w.e().setFocus(false);
  r.notes->advanceDeviceClock(3 * 3600.0 + 1);
  // Delivery is looked for after frames have run, since moving the clock alone may not deliver
  // anything.
  w.frames(2);
  ASSERT_EQ(r.notes->delivered().size(), 1u);
  EXPECT_EQ(r.notes->delivered().front().content.title, "Korvanta");
}

// Checks that the index stays within the list, that it matches the text reported, and that no text
// is out of reach.
TEST(FocusNotifications, PicksEveryText) {
  PolicyWorld w;
  const std::vector<std::string> texts{"a", "b", "c"};
  Reminders r = makeReminders(w, texts);
  w.frames(1);
  std::set<std::string> seen;
  // If the pick is even, the chance of missing one of three texts in 40 draws is about 3 ×
  // (2/3)^40, under one in a million. Fewer rounds would make the last check less dependable.
  for (int i = 0; i < 40; ++i) {
    w.e().setFocus(false);
    ASSERT_GE(r.focus->pickedIndex(), 0);
    ASSERT_LT(r.focus->pickedIndex(), 3);
    EXPECT_EQ(r.focus->picked(), texts[static_cast<size_t>(r.focus->pickedIndex())]);
    seen.insert(r.focus->picked());
    // Coming back cancels the reminder, so the next loss of focus makes a new pick.
    w.e().setFocus(true);
  }
  EXPECT_EQ(seen.size(), 3u);
}

// Covers two states at once: a list with no texts and no list at all. Both components hear the
// loss of focus, and the shared pending list shows that neither scheduled a reminder or failed on
// the missing list.
TEST(FocusNotifications, NothingWithAnEmptyOrMissingList) {
  PolicyWorld w;
  Reminders none = makeReminders(w, {});
  w.spawn<game::FocusNotifications>("NoList");
  w.frames(1);
  w.e().setFocus(false);
  EXPECT_TRUE(none.notes->pending().empty());
}

// An old reminder is planted before the controller exists, to show that its start-up cancels
// leftovers from an earlier session as well as setting up the service.
TEST(NotificationController, MakesItsObjectAndCancelsWhatIsPending) {
  PolicyWorld w;
  auto& notes = sdk::notifications::LocalNotifications::of(w.e());
  // Sixty seconds is far longer than the single frame run below, so an empty list means the
  // reminder was cancelled, not delivered.
  notes.schedule({"Korvanta", "old", "", "", ""}, 60);
  auto& controller =
      w.spawn<game::NotificationController>("NotificationController", [](game::NotificationController& c) {
        // The prefab is a function that builds a new object, and the controller makes the result
        // its child.
        c.NotificationsPrefab = [] { return engine::SceneObject::make("Notifications"); };
      });
  w.frames(1);
  ASSERT_EQ(controller.object().childCount(), 1u);
  EXPECT_EQ(controller.object().child(0)->name(), "Notifications");
  EXPECT_TRUE(notes.isInitialized());
  EXPECT_TRUE(notes.pending().empty());
}

// Analytics.

TEST(AnalyticsLogger, FilterMakesPlainScreenNames) {
  // Leading digits, dots and spaces are dropped, while later digits stay: "Level 10" keeps its 10.
  // After that each space gives one underscore, but a run of other symbols gives one for the whole
  // run. So "Shop  &  Cars" gets 2 + 1 + 2 = 5, and "a--//b" gets one. The two bytes of the
  // accented letter form such a run.
  const std::pair<const char*, const char*> cases[] = {
      {"3. Main Menu!", "Main_Menu_"},
      {"..12 Garage", "Garage"},
      {"Level 10", "Level_10"},
      {"Shop  &  Cars", "Shop_____Cars"},
      {"\xC3\x87ity-Select", "_ity_Select"},  // a letter outside ASCII is one underscore
      {"", ""},
      {"  .. 42", ""},
      {"Garage_2", "Garage_2"},
      {"a--//b", "a_b"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(game::AnalyticsLogger::Filter(in), out) << in;
}

// A second logger must not replace the first as the shared instance, or callers would switch
// loggers when another scene brings its own.
TEST(AnalyticsLogger, LogsTheFilteredNameAndTheFirstLoggerStays) {
  PolicyWorld w;
  auto& first = w.spawn<game::AnalyticsLogger>("Analytics");
  w.spawn<game::AnalyticsLogger>("Analytics2");
  EXPECT_EQ(game::AnalyticsLogger::Instance(), &first);
  // The prefix "2. " is dropped and the inner space becomes an underscore, so LogScreen is shown
  // to pass its name through Filter.
  first.LogScreen("2. City Select");
  EXPECT_TRUE(w.logged("City_Select"));
}

}  // namespace
