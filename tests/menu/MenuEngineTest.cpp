/*
 * Exercises the garage menu from outside: a test puts values in the store, runs a frame so that
 * the menu starts, calls the methods behind its buttons, then reads back the store, the widgets
 * and what the hooks recorded. Values that start-up reads must be stored before the first frame(),
 * since later writes are not seen by it. The store's CurrentCar is the last owned car shown, while
 * the menu's currentCar is the one on display, and many checks rest on that difference.
 * Parameterised suites cover the unlock conditions and the purchases on both sides of their
 * limits.
 */
#include <gtest/gtest.h>

#include "GarageFixture.h"
#include "engine/log/log.h"
#include "engine/render/quality_settings.h"
#include "game/driving/BannerControls.h"
#include "game/menu/GameCarPick.h"
#include "game/menu/RoofControls.h"

namespace menu_test {
namespace {

using game::MenuEngine;

// Runs frame() without returningPlayer(), so start-up takes the first-run path and has to write
// the defaults itself.
TEST_F(Garage, FirstRunOwnsCarZeroAndWritesItsDefaults) {
  frame();

  EXPECT_EQ(s.getInt("Car0"), 1);
  EXPECT_EQ(s.getInt("White"), 1);
  EXPECT_EQ(s.getInt("Black"), 1);
  EXPECT_FLOAT_EQ(s.getFloat("Sens"), 0.5f);
  // Only the presence of these four keys is checked, which leaves the values picked at start-up
  // free to change.
  EXPECT_TRUE(s.hasKey("Qual"));
  EXPECT_TRUE(s.hasKey("Radio0"));
  EXPECT_TRUE(s.hasKey("Resx"));
  EXPECT_TRUE(s.hasKey("Resy"));

  // Car 0 on display with RACE; nothing to continue; the privacy notice stays.
  EXPECT_EQ(menu->currentCar, 0);
  EXPECT_TRUE(cars[0]->activeSelf());
  for (int i = 1; i < 9; ++i) EXPECT_FALSE(cars[static_cast<size_t>(i)]->activeSelf()) << i;
  EXPECT_EQ(mainButton(), "RACE");
  EXPECT_EQ(menu->PlayUnlock->sprite, "play");
  EXPECT_EQ(s.getInt("CurrentCar"), 0);
  // Car 0 is the left end of the roster, so only the right arrow can be used.
  EXPECT_FALSE(menu->LButton->interactable());
  EXPECT_TRUE(menu->RButton->interactable());
  EXPECT_FALSE(menu->ContinueButton->object().activeSelf());
  EXPECT_TRUE(menu->PrivacyOb->activeSelf());
  EXPECT_TRUE(menu->Ad->activeSelf());
  EXPECT_EQ(shownText(menu->CarPriceUI), "OWNED");
  EXPECT_EQ(shownText(menu->carDiaPriceUI), "");

  // Paint: the authored colour the player sees is the one stored, for both materials.
  EXPECT_EQ(s.getInt("Colored"), 1);
  EXPECT_EQ(s.getColor("carcol"), engine::vec4(0.8f, 0.1f, 0.1f, 1.f));
  EXPECT_EQ(menu->CarMenu->mainColor, engine::vec4(0.8f, 0.1f, 0.1f, 1.f));
  EXPECT_EQ(menu->CarGame->mainColor, engine::vec4(0.8f, 0.1f, 0.1f, 1.f));
}

TEST_F(Garage, ReturningPlayerGetsStoredPaintAndNoPrivacyNotice) {
  returningPlayer();
  s.setColor("carcol", {0.2f, 0.4f, 0.6f, 1.f});
  s.setInt("Budget", 1234);
  s.setInt("Dias", 7);
  // A time scale of 0 stands for a pause left over from a drive. Start-up must put it back to 1,
  // or everything timed in the menu would stand still.
  e.clock().setTimeScale(0.f);
  frame();

  EXPECT_EQ(menu->CarMenu->mainColor, engine::vec4(0.2f, 0.4f, 0.6f, 1.f));
  EXPECT_EQ(menu->CarGame->mainColor, engine::vec4(0.2f, 0.4f, 0.6f, 1.f));
  EXPECT_FALSE(menu->PrivacyOb->activeSelf());
  // White belongs to the first-run defaults, so its absence shows that they were not written for a
  // returning player.
  EXPECT_FALSE(s.hasKey("White"));
  EXPECT_EQ(shownText(menu->PlayerBudgetUI), "1234");
  EXPECT_EQ(shownText(menu->PlayerDiaUI), "7");
  EXPECT_FLOAT_EQ(e.clock().timeScale(), 1.f);
  // The first view of the garage.
  EXPECT_FLOAT_EQ(cam->mouseX, 315.1291f);
  EXPECT_FLOAT_EQ(cam->mouseY, 20.f);
}

// One row stores a value under a key, shows a car and says whether that car must then be owned.
// The rows come in pairs, one just below the limit and one exactly on it.
struct SpecialCase {
  const char* name;
  const char* key;
  float value;  // written as an int for the int keys
  int car;
  bool owned;
  const char* band;         // expected band text while locked
  const char* achievement;  // setting key of an achievement reported at start, or null
};

class SpecialCars : public Garage, public ::testing::WithParamInterface<SpecialCase> {};

// Each condition is tested from the store alone: the value is written, start-up evaluates it, and
// only then is the car shown. Unlocking must therefore happen during start-up or display, without
// a purchase.
TEST_P(SpecialCars, UnlockOnlyByTheirConditions) {
  const SpecialCase& c = GetParam();
  returningPlayer();
  // Driven is stored as a float and the other keys as ints. Casting 499.5 to an int would lose the
  // half kilometre that the band text has to show.
  if (std::string(c.key) == "Driven")
    s.setFloat(c.key, c.value);
  else
    s.setInt(c.key, static_cast<int>(c.value));
  frame();
  showCar(c.car);

  // Ownership is the presence of the key: a locked car must have no key at all, not a key holding
  // 0.
  EXPECT_EQ(s.hasKey("Car" + std::to_string(c.car)), c.owned);
  if (c.owned) {
    EXPECT_EQ(mainButton(), "RACE");
    EXPECT_FALSE(bandShown());
    EXPECT_TRUE(specialCheck->raycastTarget);
    EXPECT_EQ(s.getInt("CurrentCar"), c.car);
  } else {
    EXPECT_EQ(mainButton(), "UNLOCK");
    EXPECT_EQ(menu->PlayUnlock->sprite, "lock");
    EXPECT_TRUE(bandShown());
    EXPECT_EQ(band(), c.band);
    EXPECT_FALSE(specialCheck->raycastTarget);
    // Looking at a locked car must not make it the car to drive, so the stored choice stays at car
    // 0.
    EXPECT_EQ(s.getInt("CurrentCar"), 0);
  }
  // Checked outside the branches above because an achievement can be due while the car is still
  // locked: with 9 finished cities car 8 stays locked, yet the first-city achievement is reported.
  const auto& reported = hooks->achievementsReported();
  if (c.achievement) {
    // The row holds a settings key, whereas the hooks record the id found under it, so the key is
    // looked up first.
    std::string id = e.settings().text(c.achievement);
    EXPECT_NE(std::find(reported.begin(), reported.end(), id), reported.end()) << id;
  }
  // An ordinary locked car takes taps again and hides the band.
  s.deleteKey("Car2");
  showCar(2);
  EXPECT_EQ(mainButton(), "UNLOCK");
  EXPECT_FALSE(bandShown());
  EXPECT_TRUE(specialCheck->raycastTarget);
}

// The remaining amount in the band is the limit minus the stored value: 1000 - 999 gives "1 LEFT"
// and 500 - 499.5 gives "0.5km LEFT". The city band has no remainder. The last argument names each
// test after its row, and gtest accepts only letters, digits and underscores there, hence
// Driven499_5.
INSTANTIATE_TEST_SUITE_P(
    Conditions, SpecialCars,
    ::testing::Values(SpecialCase{"Passes999", "Pass", 999, 6, false,
                                  "MAKE 1000 (1 LEFT) DANGEROUS PASS TO UNLOCK THIS OLD GERMAN CAR!", nullptr},
                      SpecialCase{"Passes1000", "Pass", 1000, 6, true, "", game::kAchPassesKey},
                      SpecialCase{"Driven499_5", "Driven", 499.5f, 7, false,
                                  "DRIVE 500 (0.5km LEFT) KM TO UNLOCK THIS OLD AMERICAN CAR!", nullptr},
                      SpecialCase{"Driven500", "Driven", 500.f, 7, true, "", game::kAchDistanceKey},
                      SpecialCase{"City9", "LastFinished", 9, 8, false, "REACH BOZKIR TO UNLOCK THIS TIME SHIFTER!",
                                  game::kAchFirstCityKey},
                      SpecialCase{"City10", "LastFinished", 10, 8, true, "", game::kAchTenCitiesKey}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Ten finished cities satisfy both city achievements. The key of the first is already stored, so
// only the second may be reported.
TEST_F(Garage, AchievementIsSkippedWhileItsKeyExistsAndTheHooksNeverWriteIt) {
  returningPlayer();
  s.setInt("LastFinished", 10);
  std::string firstCity = e.settings().text(game::kAchFirstCityKey);
  std::string tenCities = e.settings().text(game::kAchTenCitiesKey);
  ASSERT_EQ(firstCity.size(), 18u);
  // The two ids share their first 16 characters, so a comparison or key cut to that length would
  // take one for the other and skip both.
  EXPECT_EQ(firstCity.substr(0, 16), tenCities.substr(0, 16));
  s.setInt(firstCity, 1);
  frame();

  // Comparing the whole list also proves that nothing else was reported and that the id was not
  // reported twice.
  EXPECT_EQ(hooks->achievementsReported(), std::vector<std::string>{tenCities});
  EXPECT_FALSE(s.hasKey(tenCities));
}

TEST_F(Garage, PriceZeroShowsNaButThePopUpShowsZero) {
  returningPlayer();
  // Both prices are set before the car is shown, because the labels are filled from the car at
  // that point.
  cars[4]->get<game::MenuCar>()->Price = 0;
  cars[4]->get<game::MenuCar>()->diamondprice = 50;
  frame();
  showCar(4);
  EXPECT_EQ(shownText(menu->CarPriceUI), "NA");
  EXPECT_EQ(shownText(menu->carDiaPriceUI), "50");
  // On a locked car UnlockPlay() opens the offer and leaves the city panel closed; on an owned car
  // it does the reverse. The same button serves both.
  menu->UnlockPlay();
  EXPECT_TRUE(menu->buypop->activeSelf());
  EXPECT_EQ(shownText(menu->ptspricebuy), "0");
  EXPECT_EQ(shownText(menu->diapricebuy), "50");
  EXPECT_FALSE(menu->CityPanel->activeSelf());
}

// UnlockPlay() opens the city panel without the camera freeze that ToggleCityPanel() brings, so
// the two ways in are not interchangeable.
TEST_F(Garage, RaceOnAnOwnedCarOpensTheCityPanelWithoutFreezingTheCamera) {
  returningPlayer();
  frame();
  menu->UnlockPlay();
  EXPECT_TRUE(menu->CityPanel->activeSelf());
  EXPECT_FALSE(menu->buypop->activeSelf());
  EXPECT_TRUE(cam->Work);
}

// One purchase attempt. Method 0 pays with diamonds and any other number pays from the budget,
// which the row with 7 pins down.
struct BuyCase {
  const char* name;
  int method;
  // Rows that expect a refusal must use 1 here, since the refusal branch compares the wallet with
  // price - 1.
  int shortBy;  // how much less than the price the player has
  bool bought;
};

class Buying : public Garage, public ::testing::WithParamInterface<BuyCase> {};

// Tests the limit from both sides. With 3000 in the budget car 3 is bought and 0 is left; with
// 2999 the purchase is refused and all 2999 stay. Diamonds behave the same at 30 and 29.
TEST_P(Buying, ExactlyThePriceBuysOneLessDoesNot) {
  const BuyCase& c = GetParam();
  returningPlayer();
  const bool budget = c.method != 0;
  const char* wallet = budget ? "Budget" : "Dias";
  const int price = budget ? 3000 : 30;  // car 3
  s.setInt(wallet, price - c.shortBy);
  frame();
  showCar(3);
  // The offer has to be open before BuyCar(), which receives only the way of paying and not the
  // car.
  menu->UnlockPlay();
  ASSERT_TRUE(menu->buypop->activeSelf());
  menu->BuyCar(c.method);

  if (c.bought) {
    EXPECT_EQ(s.getInt(wallet), 0);
    EXPECT_EQ(s.getInt("Car3"), 1);
    EXPECT_EQ(mainButton(), "RACE");
    // A bought car becomes the stored choice at once, without having to be browsed to again.
    EXPECT_EQ(s.getInt("CurrentCar"), 3);
    EXPECT_FALSE(menu->buypop->activeSelf());
    EXPECT_FALSE(menu->insfunds->activeSelf());
    EXPECT_EQ(shownText(budget ? menu->PlayerBudgetUI : menu->PlayerDiaUI), "0");
  } else {
    // A refusal must leave the wallet untouched and write no ownership key.
    EXPECT_EQ(s.getInt(wallet), price - 1);
    EXPECT_FALSE(s.hasKey("Car3"));
    // The notice takes the pop-up's place; OK brings the same offer back.
    EXPECT_TRUE(menu->insfunds->activeSelf());
    EXPECT_FALSE(menu->buypop->activeSelf());
    EXPECT_EQ(mainButton(), "UNLOCK");
    menu->CloseInfFund();
    EXPECT_TRUE(menu->buypop->activeSelf());
    // The car on offer has to survive the notice, otherwise the reopened pop-up would have nothing
    // to sell.
    EXPECT_EQ(menu->carOnOffer(), 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Wallets, Buying,
                         ::testing::Values(BuyCase{"BudgetExact", 1, 0, true}, BuyCase{"BudgetShort", 1, 1, false},
                                           BuyCase{"AnyNonZeroIsBudget", 7, 0, true},
                                           BuyCase{"DiamondsExact", 0, 0, true}, BuyCase{"DiamondsShort", 0, 1, false}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Goes from car 0 to 1, which is owned, and then to 2, which is not. The display follows both
// steps, but CurrentCar stops at 1, so a drive started later still uses an owned car.
TEST_F(Garage, BrowsingToALockedCarKeepsTheLastOwnedOne) {
  returningPlayer();
  s.setInt("Car1", 1);
  frame();
  menu->ChangeCar(+1);
  EXPECT_EQ(s.getInt("CurrentCar"), 1);
  menu->ChangeCar(+1);
  EXPECT_EQ(menu->currentCar, 2);
  EXPECT_EQ(mainButton(), "UNLOCK");
  EXPECT_EQ(s.getInt("CurrentCar"), 1);
  EXPECT_EQ(shownText(menu->CarNameUI), "CAR 2");
  EXPECT_EQ(menu->CarName, "CAR 2");
  EXPECT_EQ(menu->CarPrice, 2000);
  EXPECT_EQ(shownText(menu->CarPriceUI), "2000");
  EXPECT_FLOAT_EQ(menu->TS->Val, 0.2f);
  EXPECT_FLOAT_EQ(menu->Ac->Val, 0.1f);
  EXPECT_TRUE(menu->TS->enabled());
}

// The roster runs from 0 to 8. At each end both the button and its arrow graphic are switched off,
// and both must come back one step away from it.
TEST_F(Garage, ArrowsSwitchOffAtTheEndsOfTheRoster) {
  returningPlayer();
  frame();
  EXPECT_FALSE(menu->LButton->interactable());
  EXPECT_FALSE(menu->leftarrow->active);

  menu->ChangeCar(+1);
  EXPECT_TRUE(menu->LButton->interactable());
  EXPECT_TRUE(menu->leftarrow->active);
  // The graphic's component must be enabled as well as marked active.
  EXPECT_TRUE(menu->leftarrow->enabled());

  showCar(8);
  EXPECT_FALSE(menu->RButton->interactable());
  EXPECT_FALSE(menu->rightArrow->active);
  showCar(7);
  EXPECT_TRUE(menu->RButton->interactable());
  EXPECT_TRUE(menu->rightArrow->active);
}

// Any number outside 0 to 8 must lead to car 0 and a log entry. The value 9 is the interesting
// one, as it lies just one past the last index.
TEST_F(Garage, StoredCarOutsideTheRosterShowsTheFirstCar) {
  struct Case {
    int stored, shown;
  };
  for (Case c : {Case{12, 0}, Case{-3, 0}, Case{9, 0}}) {
    Garage::s.setInt("CurrentCar", c.stored);
    // A new capture for each value, so that every number has to be logged in its own round.
    engine::LogCapture log;
    // Start-up is skipped here: the bad number is put straight into the menu, and ChangeCar(0)
    // redraws without moving, which tests the range check in ChangeCar() itself.
    menu->currentCar = c.stored;
    menu->ChangeCar(0);
    EXPECT_EQ(menu->currentCar, 0) << c.stored;
    EXPECT_TRUE(cars[static_cast<size_t>(c.shown)]->activeSelf()) << c.stored;
    EXPECT_TRUE(log.contains("CurrentCar " + std::to_string(c.stored))) << c.stored;
  }
}

// Sends the bad number through start-up instead of ChangeCar(). Car 0 is shown and, being owned,
// also replaces the 40 in the store.
TEST_F(Garage, StartSequenceReadsAStoredCarOutsideTheRosterWithoutFailing) {
  returningPlayer();
  s.setInt("CurrentCar", 40);
  frame();
  EXPECT_EQ(menu->currentCar, 0);
  EXPECT_EQ(mainButton(), "RACE");
  EXPECT_EQ(s.getInt("CurrentCar"), 0);
}

TEST_F(Garage, PanelRuleKeepsTheCameraFrozenWhileAnyPanelIsOpen) {
  returningPlayer();
  frame();
  menu->ToggleOptions();
  EXPECT_FALSE(cam->Work);
  // With the options already open, opening and closing the shop must not release the camera. A
  // plain on/off flip for each panel would do so, hence the rule that looks at all panels.
  menu->ShopToggle();
  menu->ShopToggle();  // only the shop closed
  EXPECT_FALSE(cam->Work);
  EXPECT_TRUE(menu->Options->activeSelf());
  menu->ToggleOptions();
  EXPECT_TRUE(cam->Work);

  menu->ToggleCityPanel();
  EXPECT_TRUE(menu->CityPanel->activeSelf());
  EXPECT_FALSE(cam->Work);
  menu->ToggleCityPanel();
  EXPECT_TRUE(cam->Work);
}

// Car 5 is the reward for following and needs no purchase. The first call stores both the follower
// mark and the ownership, then redraws the car on display.
TEST_F(Garage, InstagramGivesTheFollowCarOnce) {
  returningPlayer();
  frame();
  showCar(5);
  EXPECT_EQ(mainButton(), "UNLOCK");

  menu->instagram();
  EXPECT_EQ(s.getInt("follower"), 1);
  EXPECT_EQ(s.getInt("Car5"), 1);
  EXPECT_EQ(mainButton(), "RACE");  // the display was refreshed
  EXPECT_EQ(s.getInt("CurrentCar"), 5);

  // Selling is not a thing, but a second follow must not hand the car out again.
  showCar(0);
  // Car 0 is on display for the second call. If the reward branch ran again it could show up as a
  // jump to another car, so currentCar must stay 0.
  menu->instagram();
  EXPECT_EQ(menu->currentCar, 0);
  EXPECT_EQ(s.getInt("Car5"), 1);
  std::string page = e.settings().text(game::kInstagramUrlKey);
  // The page opens on each call, even when no reward is left to give.
  EXPECT_EQ(e.device().linksOpened(), (std::vector<std::string>{page, page}));
}

TEST_F(Garage, FollowerHidesTheFollowOffer) {
  returningPlayer();
  s.setInt("follower", 1);
  frame();
  EXPECT_FALSE(menu->InstaFollower->activeSelf());
}

TEST_F(Garage, LinksComeFromSettings) {
  returningPlayer();
  e.settings().set(game::kDeveloperIdKey, "123");
  e.settings().set(game::kYoutubeUrlKey, "");
  frame();
  menu->facebook();
  menu->Market();
  menu->PrivacyPolicy();
  // The capture starts just before Youtube(), so the logged key can only come from that call.
  engine::LogCapture log;
  menu->Youtube();
  EXPECT_TRUE(log.contains(game::kYoutubeUrlKey));
  // Four methods were called but three links are expected, in call order; Youtube() leaves only
  // its log entry. The developer page is its address with the id 123 appended.
  EXPECT_EQ(e.device().linksOpened(), (std::vector<std::string>{e.settings().text(game::kFacebookUrlKey),
                                                                e.settings().text(game::kDeveloperPageUrlKey) + "123",
                                                                e.settings().text(game::kPrivacyPolicyUrlKey)}));
}

// The texts are filled in during the first frame, while the scores go out later, spread over time.
// The two are checked separately because a report must not hold up the display.
TEST_F(Garage, StatisticsShowAtOnceAndAreReportedOnePerSecond) {
  returningPlayer();
  s.setInt("Pass", 42);
  s.setInt("PointTotal", 700);
  // RHour counts seconds: 179 / 60 is 2.98, and the fraction is dropped rather than rounded up to
  // 3.
  s.setFloat("RHour", 179.f);  // 2 whole minutes
  s.setFloat("Driven", 12.5f);
  e.runFrame(0.1);  // start
  EXPECT_EQ(shownText(menu->dangerpass), "42 DANGEROUS PASS");
  EXPECT_EQ(shownText(menu->pointearned), "700 POINTS");
  EXPECT_EQ(shownText(menu->radiolisten), "RADIO 2 MINUTES");
  EXPECT_EQ(shownText(menu->driven), "DRIVEN 12.5 KM");
  EXPECT_TRUE(hooks->scoresReported().empty());

  auto advance = [&](double seconds) {
    // Adding 0.5 before the cast rounds to the nearest frame count, so a product that lands just
    // under 15 still gives 15 frames.
    for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) e.runFrame(0.1);
  };
  // Sampling halfway between whole seconds keeps the result clear of rounding in the summed frame
  // times. The count stands still at 3.5 s and reaches 3 by 4.5 s.
  const size_t expected[] = {1, 2, 2, 3};  // 1.5, 2.5, 3.5 and 4.5 s after start
  for (size_t n : expected) {
    // Only the first entry equals 1, so only the first step is 1.5 s long; the others are 1 s.
    advance(1.0 + (n == 1 ? 0.5 : 0.0));
    EXPECT_EQ(hooks->scoresReported().size(), n);
  }
  const auto& scores = hooks->scoresReported();
  ASSERT_EQ(scores.size(), 3u);
  EXPECT_EQ(scores[0], std::make_pair(e.settings().text(game::kBoardPassesKey), int64_t{42}));
  EXPECT_EQ(scores[1], std::make_pair(e.settings().text(game::kBoardPointsKey), int64_t{700}));
  // The board takes whole kilometres, so 12.5 is sent as 12 although the text shows 12.5.
  EXPECT_EQ(scores[2], std::make_pair(e.settings().text(game::kBoardDistanceKey), int64_t{12}));
}

TEST_F(Garage, StatisticsReportsWaitWhileTheGameIsPaused) {
  returningPlayer();
  s.setInt("Pass", 3);
  frame();
  // The pause must come after frame(), because start-up sets the time scale back to 1. From then
  // on the reports wait, since their delay runs on scaled time.
  e.clock().setTimeScale(0.f);
  for (int i = 0; i < 120; ++i) e.runFrame(kDt);
  EXPECT_EQ(shownText(menu->dangerpass), "3 DANGEROUS PASS");
  EXPECT_TRUE(hooks->scoresReported().empty());
}

TEST_F(Garage, ContinueButtonShowsTheDriveInProgress) {
  returningPlayer();
  // drived holds the drive in progress and is a different key from Driven, the total used for
  // statistics and for car 7.
  s.setFloat("drived", 12.5f);
  frame();
  EXPECT_TRUE(menu->ContinueButton->object().activeSelf());
  EXPECT_EQ(shownText(menu->DrivenKm), "(12.5 km)");

  menu->continueGame();
  // The scene change takes effect in a later frame, so one must run before loadedScene() is
  // checked.
  frame();
  EXPECT_EQ(s.getString("LName"), "PlayScene");
  // The key has to outlive the scene change, as it is what marks a drive that can be continued.
  // StartGame() goes the same way but removes it.
  EXPECT_TRUE(s.hasKey("drived"));
  ASSERT_NE(e.loadedScene(), nullptr);
  EXPECT_EQ(e.loadedScene()->buildIndex(), 2);
}

TEST_F(Garage, StartGameDropsTheContinuePoint) {
  returningPlayer();
  s.setFloat("drived", 3.f);
  frame();
  menu->StartGame();
  frame();
  EXPECT_FALSE(s.hasKey("drived"));
  EXPECT_EQ(s.getString("LName"), "PlayScene");
  ASSERT_NE(e.loadedScene(), nullptr);
  EXPECT_EQ(e.loadedScene()->buildIndex(), 2);
}

// An icon appears only if the displayed car has the matching anchor. Cars 1 and 3 are both owned
// and differ in their anchors, so switching between them shows icons and listeners coming and
// going.
TEST_F(Garage, GadgetIconsFollowTheDisplayedCarsAnchors) {
  returningPlayer();
  s.setInt("Car1", 1);
  s.setInt("Car3", 1);
  frame();
  auto* hazardButton = menu->hazar->object().get<engine::UiButton>();
  EXPECT_FALSE(menu->hazar->object().activeSelf());

  showCar(1);
  EXPECT_TRUE(menu->hazar->object().activeSelf());
  EXPECT_TRUE(menu->ligh->object().activeSelf());
  EXPECT_FALSE(menu->sunr->object().activeSelf());
  EXPECT_EQ(menu->hazar->WorldObject.get(), cars[1]->findChild("HazarIconPoint"));

  hazardButton->click();
  EXPECT_EQ(car1Hazards->flashToggles, 1);
  EXPECT_TRUE(car1Hazards->Work);

  // The lights swing the camera to the front when they come up.
  menu->ligh->object().get<engine::UiButton>()->click();
  EXPECT_TRUE(car1Hazards->lightsUp);
  EXPECT_FLOAT_EQ(cam->mouseX, 270.f);
  EXPECT_FLOAT_EQ(cam->mouseY, 6.f);
  // 10 is a marker value: if switching the lights off also moved the camera, it would be
  // overwritten with 270.
  cam->mouseX = 10.f;
  menu->Lighters();
  EXPECT_FALSE(car1Hazards->lightsUp);
  EXPECT_FLOAT_EQ(cam->mouseX, 10.f);

  // Another car: the old taps are gone with its listeners.
  showCar(3);
  EXPECT_FALSE(menu->hazar->object().activeSelf());
  EXPECT_TRUE(menu->sunr->object().activeSelf());
  // The toggle count must stay at 1. A listener left from car 1 would raise it while car 3 is on
  // display.
  hazardButton->click();
  EXPECT_EQ(car1Hazards->flashToggles, 1);

  // Re-showing the same car does not stack listeners.
  showCar(1);
  // Redraws car 1 without moving, which attaches its listeners a second time. One click must still
  // add exactly 1 to the count; a stacked listener would add 2 and give 3.
  menu->ChangeCar(0);
  hazardButton->click();
  EXPECT_EQ(car1Hazards->flashToggles, 2);
}

// Stands in for the banner: loading does nothing and each removal is counted, so a repeated
// removal would show.
class CountingBanner : public game::BannerControls {
 public:
  int destroyed = 0;
  void LoadBannerAd() override {}
  void DestroyBanner() override { ++destroyed; }
};

TEST_F(Garage, LaterVisitsTakeThePersistingBannerDown) {
  returningPlayer();
  // The banner object must exist before the first frame, since the menu deals with it while
  // starting.
  auto& holder = e.create("AdObj");
  auto& banner = holder.add<CountingBanner>();
  frame();
  EXPECT_EQ(banner.destroyed, 1);
  EXPECT_FALSE(menu->Ad->activeSelf());
}

// After 0.4 s the cover is still on. The second call comes then, and 6 more frames of 0.02 s bring
// the total to 0.52 s, past the limit. Had that call restarted the countdown, only 0.12 s would
// have passed and the cover would still be up.
TEST_F(Garage, PaintCoverLastsHalfASecond) {
  returningPlayer();
  frame();
  menu->PaintCovering();
  for (int i = 0; i < 20; ++i) e.runFrame(0.02);  // 0.4 s
  EXPECT_TRUE(menu->paintcover);
  menu->PaintCovering();  // does not restart the countdown
  for (int i = 0; i < 6; ++i) e.runFrame(0.02);
  EXPECT_FALSE(menu->paintcover);
  // The countdown is back at its full length, ready for the next use.
  EXPECT_FLOAT_EQ(menu->painttime, 0.5f);
}

class RecordingRoof : public game::RoofControls {
 public:
  std::vector<engine::SceneObject*> targets;
  void TargetCar(engine::SceneObject* car) override { targets.push_back(car); }
};

TEST_F(Garage, RoofControlIsPointedAtTheDisplayedCar) {
  returningPlayer();
  auto& roof = menu->object().add<RecordingRoof>();
  // Every car gets the same tag, so the tag alone does not tell which one is displayed.
  for (auto* car : cars) car->setTag("Player");
  frame();
  showCar(3);
  // One call comes from start-up and one from showing car 3. The size is asserted first because
  // the next lines index the list.
  ASSERT_EQ(roof.targets.size(), 2u);
  EXPECT_EQ(roof.targets[0], cars[0]);
  EXPECT_EQ(roof.targets[1], cars[3]);
}

TEST(PlaySceneCar, ShowsTheStoredCarAndCopesWithABadNumber) {
  struct Case {
    bool stored;
    int value, shown;
  };
  // The four models have indices 0 to 3. A stored 2 is used as it is; no stored value, 11 and -1
  // all lead to model 0. Each case has its own engine, so no stored number carries over.
  for (Case c : {Case{true, 2, 2}, Case{false, 0, 0}, Case{true, 11, 0}, Case{true, -1, 0}}) {
    engine::Engine e;
    if (c.stored) e.store().setInt("CurrentCar", c.value);
    auto& pick = e.create("Cars").add<game::GameCarPick>();
    std::vector<engine::SceneObject*> models;
    for (int i = 0; i < 4; ++i) {
      models.push_back(&e.create("Model" + std::to_string(i)));
      // All models start hidden, so the one found active was switched on by the component, and
      // exactly one may be.
      models.back()->setActive(false);
      pick.Cars.push_back(models.back());
    }
    e.runFrame(1.0 / 60);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(models[static_cast<size_t>(i)]->activeSelf(), i == c.shown) << c.value << " " << i;
  }
}

#ifndef NDEBUG
TEST_F(Garage, DevelopmentKeyErasesTheStoreInDebugBuilds) {
  returningPlayer();
  s.setInt("Budget", 5000);
  frame();
  // Input is moved to a new frame before the key goes down, so the press counts as new when the
  // menu next looks.
  e.input().beginFrame();
  e.input().pressKey("j");
  frame();
  EXPECT_FALSE(s.hasKey("Budget"));
  // Car0 must stay absent too: the erase happens while the menu is running, and the first-run
  // defaults are not written again in that frame.
  EXPECT_FALSE(s.hasKey("Car0"));
}
#endif

}  // namespace
}  // namespace menu_test
