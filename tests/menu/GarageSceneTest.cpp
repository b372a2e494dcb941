// The assembled garage as a player meets it: taps at 1280x720 on the shipped "MainMenu",
// watched through what it shows, stores and traces.
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_modal.h"
#include "game/menu/MenuCar.h"
#include "game/menu/OrbitCamera.h"
#include "game/menu/Turntable.h"
#include "garage_run.h"

namespace garage_run {
namespace {

// Buying: the pop-up sells the car it was opened for, at the price it shows, whatever
// the arrows behind it are tapped; the special cars and the follow car are never sold.
TEST_F(GarageRun, TheBuyPopUpSellsOnlyTheCarItWasOpenedForAtItsPrice) {
  struct Case {
    const char* name;
    int shownCar;                     // browsed to before UNLOCK
    std::vector<std::string> behind;  // tapped while the pop-up is open
    const char* buy;
    int wallet;
    bool bought;
  } cases[] = {
      {"ExactBudget", 1, {}, "BuyBudget", 6000, true},
      {"ExactDiamonds", 1, {}, "BuyDiamonds", 15, true},
      {"OneShort", 1, {}, "BuyBudget", 5999, false},
      {"ArrowsBehindThePopUp", 1, {"RightArrow", "RightArrow", "LeftArrow"}, "BuyBudget", 6000, true},
      {"BrowseOnToASpecialCar", 4, {"RightArrow", "RightArrow"}, "BuyBudget", 45000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDownRun();
    returningPlayer();
    set(c.buy == std::string("BuyBudget") ? "Budget" : "Dias", c.wallet);
    start();
    std::vector<std::string> browse(static_cast<size_t>(c.shownCar), "RightArrow");
    browse.push_back("SpecialCheck");
    taps(browse);
    ASSERT_TRUE(shown("BuyPop"));
    EXPECT_EQ(textOf("BuyPop/Title"), "UNLOCK " + menu().CarName);
    const std::string price = textOf(c.buy);
    if (!c.behind.empty()) taps(c.behind);
    EXPECT_EQ(menu().currentCar, c.shownCar) << "the arrows behind the pop-up browsed";
    EXPECT_EQ(textOf(c.buy), price);
    tap(c.buy);
    const std::string car = "Car" + std::to_string(c.shownCar);
    for (int special : {5, 6, 7, 8}) EXPECT_FALSE(store().hasKey("Car" + std::to_string(special))) << special;
    if (c.bought) {
      EXPECT_EQ(store().getInt(car), 1);
      EXPECT_EQ(store().getInt(c.buy == std::string("BuyBudget") ? "Budget" : "Dias"), 0);
      EXPECT_EQ(std::to_string(c.wallet), price);
      EXPECT_FALSE(shown("BuyPop"));
      EXPECT_EQ(textOf("SpecialCheck"), "RACE");
      EXPECT_EQ(store().getInt("CurrentCar"), c.shownCar);
    } else {
      EXPECT_FALSE(store().hasKey(car));
      EXPECT_TRUE(shown("InsufficientFunds"));
      EXPECT_FALSE(shown("BuyPop")) << "two dialogs at once";
      tap("InsufficientFunds/Close");
      EXPECT_TRUE(shown("BuyPop")) << "the offer comes back after the notice";
    }
  }
}

TEST_F(GarageRun, TheFollowCarAndTheSpecialCarsAreNotForSale) {
  returningPlayer();
  set("Budget", 100000);
  set("Dias", 1000);
  start();
  for (int car = 1; car <= 8; ++car) {
    tap("RightArrow");
    ASSERT_EQ(menu().currentCar, car);
    const bool forSale = car < 5;
    tap("SpecialCheck");
    EXPECT_EQ(shown("BuyPop"), forSale) << car;
    if (shown("BuyPop")) tap("BuyPop/Close");
    if (car == 5) {
      EXPECT_TRUE(shown("InstaFollower")) << "UNLOCK on the follow car offers the follow";
    }
  }
  for (int car = 5; car <= 8; ++car) EXPECT_FALSE(store().hasKey("Car" + std::to_string(car))) << car;
  EXPECT_EQ(store().getInt("Budget"), 100000);
}

// The city panel and the car on display agree: the arrows behind it do nothing, and the
// drive is in the car the player saw.
TEST_F(GarageRun, TheArrowsBehindTheCityPanelLeaveTheCarAndStartDrivesIt) {
  returningPlayer();
  set("Car2", 1);
  start();
  taps({"RightArrow", "RightArrow", "SpecialCheck"});
  ASSERT_TRUE(shown("CityPanel"));
  // The right arrow pokes out beside the panel: a tap there is the dialog's backdrop.
  const engine::ScreenRect arrow = engine::uiLayoutOf(*object("RightArrow")).bounds();
  const size_t before = trace.size();
  tapPoint({arrow.max.x - 5.f, arrow.center().y});
  tapPoint({arrow.max.x - 5.f, arrow.center().y});
  EXPECT_EQ(menu().currentCar, 2);
  EXPECT_EQ(trace.find(" garage car ", before), std::string::npos) << trace.substr(before);
  tap("CityPanel/Start");
  run(120);
  EXPECT_EQ(sceneName(), "PlayScene");
  EXPECT_TRUE(traced("car 2\n")) << trace;
}

// Dialogs: drawn over every garage widget above a dimmed backdrop, and nothing behind one
// takes a tap.
TEST_F(GarageRun, EveryDialogIsOnTopAndNothingBehindItTakesATap) {
  struct Case {
    const char* dialog;
    std::vector<std::string> open;
    std::vector<std::string> behind;  // garage buttons that must do nothing meanwhile
  } cases[] = {
      {"PrivacyNotice", {}, {"SpecialCheck", "OptionsButton", "ShopButton", "RightArrow", "MoreGames"}},
      {"CityPanel", {"PrivacyNotice/Close", "SpecialCheck"}, {"OptionsButton", "ShopButton", "LeftArrow", "Facebook"}},
      {"ShopMenu", {"PrivacyNotice/Close", "ShopButton"}, {"OptionsButton", "SpecialCheck", "MoreGames", "Youtube"}},
      {"OptionsPanel", {"PrivacyNotice/Close", "OptionsButton"}, {"ShopButton", "SpecialCheck", "RightArrow"}},
      {"RadioStations",
       {"PrivacyNotice/Close", "OptionsButton", "OptionsPanel/Stations"},
       {"ShopButton", "OptionsButton"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    TearDownRun();
    start();
    taps(c.open);
    ASSERT_TRUE(shown(c.dialog));
    // Drawn last of the canvas, right above the backdrop; the widgets of the garage below.
    std::vector<engine::UiGraphic*> list = engine::uiDrawList(*engine);
    engine::SceneObject* dialog = object(c.dialog);
    auto firstOfDialog = std::find_if(list.begin(), list.end(), [&](engine::UiGraphic* g) {
      for (engine::SceneObject* o = &g->object(); o; o = o->parent())
        if (o == dialog) return true;
      return false;
    });
    ASSERT_NE(firstOfDialog, list.end());
    ASSERT_NE(firstOfDialog, list.begin());
    EXPECT_TRUE((*(firstOfDialog - 1))->object().get<engine::UiModalBackdrop>()) << "no backdrop under it";
    for (const char* widget : {"Wallet", "CarName", "InstaFollower", "Facebook"}) {
      auto* w = object(widget)->get<engine::UiGraphic>();
      auto at = std::find(list.begin(), list.end(), w);
      EXPECT_LT(at - list.begin(), firstOfDialog - list.begin()) << widget << " draws over the dialog";
    }
    const std::string before = trace;
    const int car = menu().currentCar;
    taps(c.behind);
    EXPECT_TRUE(shown(c.dialog));
    EXPECT_EQ(menu().currentCar, car);
    EXPECT_EQ(trace.substr(before.size()).find(" dialog open "), std::string::npos) << trace.substr(before.size());
    EXPECT_EQ(trace.substr(before.size()).find(" link "), std::string::npos) << trace.substr(before.size());
  }
}

TEST_F(GarageRun, OnAFirstRunTheNoticeIsAnsweredFirstAndThenTheOptionsTakeTheirTaps) {
  start();
  ASSERT_TRUE(shown("PrivacyNotice"));
  const int qual = store().getInt("Qual");
  tap("OptionsButton");
  EXPECT_FALSE(shown("OptionsPanel"));
  taps({"PrivacyNotice/Close", "OptionsButton"});
  ASSERT_TRUE(shown("OptionsPanel"));
  const std::string other = qual == 0 ? "QualityHIGH" : "QualityLOW";
  tap("OptionsPanel/" + other);
  EXPECT_EQ(store().getInt("Qual"), qual == 0 ? 2 : 0);
}

// Paint: presses on the interface never reach a swatch; a swatch tap paints.
TEST_F(GarageRun, ASwatchTapPaintsButATapOnAPanelOverTheSwatchesDoesNot) {
  returningPlayer();
  start(150);
  engine::SceneObject* row = engine->find("Swatches");
  ASSERT_NE(row, nullptr);
  auto colourOf = [&](size_t i) { return row->child(i)->get<engine::MeshRenderer>()->material->mainColor; };
  auto swatchAt = [&](size_t i) { return screenOf(row->child(i)->transform().position()); };

  tapPoint(swatchAt(3));
  EXPECT_EQ(store().getColor("carcol"), colourOf(3));
  run(40);  // past the paint cover
  tap("SpecialCheck");
  ASSERT_TRUE(shown("CityPanel"));
  for (size_t i = 0; i < row->childCount(); ++i) {
    const engine::vec2 p = swatchAt(i);
    ASSERT_TRUE(engine::uiLayoutOf(*object("CityPanel")).bounds().contains(p))
        << "swatch " << i << " is not under the panel";
    tapPoint(p);
    EXPECT_EQ(store().getColor("carcol"), colourOf(3)) << "a tap on the panel painted with swatch " << i;
  }
  tap("CityPanel/Close");
  run(40);
  tapPoint(swatchAt(4));
  EXPECT_EQ(store().getColor("carcol"), colourOf(4));
}

// The first run keeps the paint the player sees, into the first drive.
TEST_F(GarageRun, TheFirstRunKeepsThePaintThePlayerSees) {
  start();
  const engine::vec4 seen = menu().CarMenu->mainColor;
  EXPECT_EQ(store().getColor("carcol"), seen);
  taps({"PrivacyNotice/Close", "SpecialCheck", "CityPanel/Start"});
  run(120);
  ASSERT_EQ(sceneName(), "PlayScene");
  EXPECT_EQ(store().getColor("carcol"), seen);
  EXPECT_NE(seen, engine::vec4(0.f, 0.f, 0.f, 1.f));
}

// An out-of-range stored car shows and drives the first car, with a log line.
TEST_F(GarageRun, AStoredCarNumberOutsideTheGarageShowsAndDrivesTheFirstCar) {
  for (int stored : {42, -2}) {
    SCOPED_TRACE(stored);
    TearDownRun();
    returningPlayer();
    set("CurrentCar", stored);
    start();
    EXPECT_EQ(menu().currentCar, 0);
    EXPECT_TRUE(traced("CurrentCar " + std::to_string(stored) + " is not in the garage")) << trace;
    EXPECT_EQ(textOf("SpecialCheck"), "RACE");
    taps({"SpecialCheck", "CityPanel/Start"});
    run(120);
    ASSERT_EQ(sceneName(), "PlayScene");
    EXPECT_TRUE(traced("car 0\n")) << trace;
  }
}

}  // namespace
}  // namespace garage_run

namespace garage_run {
namespace {

// The front view (the pop-up lights' icon) shows the front of the car: the camera ends
// up ahead of the car, along the way its headlights face.
TEST_F(GarageRun, TheFrontViewShowsTheFrontOfTheCar) {
  returningPlayer();
  set("Car2", 1);  // pop-up headlights
  start();
  taps({"RightArrow", "RightArrow"});
  ASSERT_EQ(menu().currentCar, 2);
  ASSERT_TRUE(shown("LightsIconButton"));
  tap("LightsIconButton");
  run(240);  // the camera glides there
  engine::SceneObject* car = menu().Cars[2].get();
  ASSERT_NE(car->findChild("HeadLights"), nullptr);
  // The models are built with their headlights toward their own +Z.
  const engine::vec3 front = car->transform().forward();
  const engine::vec3 eye = engine::Camera::main(*engine)->transform().position() - car->transform().position();
  const engine::vec2 f(front.x, front.z), v(eye.x, eye.z);
  EXPECT_LT(engine::angleBetween(f, v), 20.f) << "the camera looks at the car from " << v.x << "," << v.y;
}

// The stored resolution is applied by every scene, not only the menu.
TEST_F(GarageRun, EverySceneAppliesTheStoredResolution) {
  for (const char* scene : {"Splash", "MainMenu", "Loading", "PlayScene"}) {
    SCOPED_TRACE(scene);
    TearDownRun();
    returningPlayer();
    set("Resx", 1024);
    set("Resy", 576);
    options.scene = scene;
    start(5);
    EXPECT_EQ(engine->device().width(), 1024);
    EXPECT_EQ(engine->device().height(), 576);
  }
}

}  // namespace
}  // namespace garage_run

namespace garage_run {
namespace {

// The garage reads well from its first frame: statistics with their values, OWNED on an
// owned car's price.
TEST_F(GarageRun, TheFirstFrameShowsTheStatisticsAndOwnedCars) {
  returningPlayer();
  set("Pass", 42);
  set("Driven", 12.5f);
  set("Car1", 1);
  start(2);
  EXPECT_EQ(textOf("dangerpass"), "42 DANGEROUS PASSES");
  EXPECT_EQ(textOf("driven"), "DRIVEN 12.5 KM");
  EXPECT_EQ(textOf("CarPrice"), "OWNED");
  EXPECT_EQ(textOf("CarDiaPrice"), "");
  tap("RightArrow");
  EXPECT_EQ(textOf("CarPrice"), "OWNED");
  tap("RightArrow");
  EXPECT_EQ(textOf("CarPrice"), "15000");  // a car still for sale shows its prices
  EXPECT_EQ(textOf("CarDiaPrice"), "30");
}

// The city panel from the frame it opens: the preview shows a picture, the marker frames
// the city a drive starts from, and locked cities say they are locked and what opens them.
TEST_F(GarageRun, TheCityPanelShowsItsChoiceAndItsLocksFromTheFirstFrame) {
  struct Case {
    const char* name;
    int lastFinished;  // -1: none stored
    int chosen;
  } cases[] = {{"FreshInstall", -1, 0}, {"ThreeCitiesDone", 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDownRun();
    returningPlayer();
    if (c.lastFinished >= 0) set("LastFinished", c.lastFinished);
    start();
    tapAt(centerOf("SpecialCheck"), 0);
    run(3);  // the frame the panel opens
    ASSERT_TRUE(shown("CityPanel"));
    auto* preview = object("CityPanel/CityImg")->get<engine::UiImage>();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->sprite, "city_" + std::to_string(c.chosen));
    const engine::SceneObject* chosen = object("CityPanel")->child(0);
    for (size_t i = 0; i < object("CityPanel")->childCount(); ++i) {
      engine::SceneObject* b = object("CityPanel")->child(i);
      if (b->findChild("Text") && b->name() == "City " + std::to_string(c.chosen)) chosen = b;
    }
    ASSERT_NE(object("CityPanel/Selection"), nullptr);
    const engine::vec2 want = engine::uiLayoutOf(*chosen).bounds().center();
    const engine::vec2 got = engine::uiLayoutOf(*object("CityPanel/Selection")).bounds().center();
    EXPECT_LT(glm::length(want - got), 1.f) << "the marker is not on " << chosen->name();
    EXPECT_TRUE(shown("CityPanel/Selection/Edge"));

    int locked = 0;
    for (size_t i = 1; i < 12; ++i) {
      engine::SceneObject* b = object("CityPanel/City " + std::to_string(i));
      if (!b) b = object("CityPanel/" + std::to_string(i));  // made selectable: named by its index
      ASSERT_NE(b, nullptr) << i;
      const bool open = static_cast<int>(i) <= c.lastFinished + 1;
      engine::SceneObject* lock = b->findChild("Lock");
      ASSERT_NE(lock, nullptr) << i;
      EXPECT_EQ(lock->activeInHierarchy(), !open) << i;
      if (!open) {
        ++locked;
        EXPECT_EQ(lock->get<engine::UiText>()->text,
                  "LOCKED: PASS " + b->findChild("Text")->get<engine::UiText>()->text);
      }
    }
    EXPECT_GT(locked, 0);
  }
}

// Long names and the unlock band keep clear of the buttons around them.
TEST_F(GarageRun, LongCarNamesAndTheUnlockBandStayClearOfTheButtons) {
  returningPlayer();
  start();
  menu().Cars[1]->get<game::MenuCar>()->Name = "GRAND TOURING SPORT COUPE 3.0 V6 LIMITED";
  tap("RightArrow");
  auto clear = [&](const std::string& what, const std::vector<std::string>& buttons) {
    const engine::ScreenRect r = engine::uiLayoutOf(*object(what)).bounds();
    for (const auto& b : buttons) {
      const engine::ScreenRect o = engine::uiLayoutOf(*object(b)).bounds();
      const bool overlap = r.min.x < o.max.x && o.min.x < r.max.x && r.min.y < o.max.y && o.min.y < r.max.y;
      EXPECT_FALSE(overlap) << what << " covers " << b;
    }
  };
  auto* name = object("CarName")->get<engine::UiText>();
  EXPECT_LE(engine::uiTextWidth(name->text, name->fontSize), object("CarName")->get<engine::UiRect>()->rectSize().x);
  clear("CarName", {"Facebook", "Youtube", "Wallet", "InstaFollower"});
  taps(std::vector<std::string>(6, "RightArrow"));  // car 7: the longest band
  ASSERT_TRUE(shown("UnlockBand"));
  auto* msg = object("UnlockBand/UnlockMsg")->get<engine::UiText>();
  EXPECT_LE(engine::uiTextWidth(msg->text, msg->fontSize),
            object("UnlockBand/UnlockMsg")->get<engine::UiRect>()->rectSize().x);
  clear("UnlockBand", {"Hazarders", "MoreGames", "SpecialCheck"});
}

// Buttons that only open an outside link say so when it cannot be opened; the shop says
// why no video played.
TEST_F(GarageRun, ButtonsSayWhyNothingHappened) {
  returningPlayer();
  dir->write("settings.json", R"({"menu.FacebookUrl": "", "menu.YoutubeUrl": "not a web page"})");
  options.settingsFile = dir->file("settings.json");
  start();
  for (const char* button : {"Facebook", "Youtube"}) {
    SCOPED_TRACE(button);
    const size_t before = trace.size();
    tap(button);
    EXPECT_TRUE(shown("Notice"));
    EXPECT_EQ(textOf("Notice"), "THIS LINK CANNOT BE OPENED RIGHT NOW");
    EXPECT_EQ(trace.find(" link ", before), std::string::npos);
    run(200);
    EXPECT_FALSE(shown("Notice")) << "the notice goes after a while";
  }
  tap("MoreGames");  // a working link opens and says nothing
  EXPECT_TRUE(traced(" link ")) << trace;
  EXPECT_FALSE(shown("Notice"));

  tap("ShopButton");
  ASSERT_TRUE(shown("VideoDiamond"));
  const int dias = store().getInt("Dias");
  tap("VideoDiamond");
  EXPECT_EQ(store().getInt("Dias"), dias + 1);
  EXPECT_EQ(textOf("ShopMenu/Note"), "NO VIDEO WAS READY: THE REWARD IS YOURS ANYWAY. MORE VIDEOS SOON!");
}

}  // namespace
}  // namespace garage_run

namespace garage_run {
namespace {

// A drag that begins on the interface leaves the garage camera where it is; one that
// begins on the garage itself turns it.
TEST_F(GarageRun, ADragFromAButtonDoesNotTurnTheCameraADragFromTheGarageDoes) {
  returningPlayer();
  start(120);
  auto drag = [&](engine::vec2 from) {
    script += "0 touch down 1 " + std::to_string(from.x) + " " + std::to_string(from.y) + "\n";
    for (int k = 1; k <= 10; ++k)
      script += std::to_string(k) + " touch move 1 " + std::to_string(from.x + 20.f * k) + " " +
                std::to_string(from.y) + "\n";
    script += "11 touch up 1 " + std::to_string(from.x + 200.f) + " " + std::to_string(from.y) + "\n";
    const float before = menu().corb->mouseX;
    run(15);
    return menu().corb->mouseX - before;
  };
  const engine::ScreenRect gadgets = engine::uiLayoutOf(*object("Hazarders")).bounds();
  EXPECT_FLOAT_EQ(drag({gadgets.min.x + 5.f, gadgets.center().y}), 0.f) << "a drag off GADGETS turned the camera";
  EXPECT_NE(drag({400.f, 230.f}), 0.f) << "a drag on the floor did not turn the camera";
}

// The turntable turns the displayed car (its gadget markers with it) while the player
// browses; a hand on the view and an open panel hold it, and a named view brings it home.
TEST_F(GarageRun, TheTurntableTurnsTheCarUnlessThePlayerHoldsTheViewAndComesHomeForANamedView) {
  returningPlayer();
  set("Car2", 1);  // pop-up headlights: the front view
  set("CurrentCar", 2);
  start(30);
  game::Turntable& table = *engine->findFirst<game::Turntable>();
  auto yawOf = [&] {
    const engine::vec3 f = menu().Cars[static_cast<size_t>(menu().currentCar)]->transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  };
  const float homeYaw = yawOf();
  EXPECT_EQ(table.angle(), 0.f);
  run(4 * 60);
  EXPECT_EQ(table.angle(), 0.f) << "turned before the first view had been looked at";
  run(4 * 60);
  ASSERT_TRUE(traced("turntable turning"));
  EXPECT_GT(table.angle(), 10.f);
  EXPECT_NEAR(engine::deltaAngle(homeYaw, yawOf()), table.angle(), 0.5f) << "the car does not turn with the deck";
  // The markers follow their anchors on the car round.
  ASSERT_TRUE(shown("HazardIcon"));
  const engine::vec2 marker = centerOf("HazardIcon");
  run(60);
  EXPECT_GT(glm::length(centerOf("HazardIcon") - marker), 2.f) << "the hazard marker stayed where it was";

  // Holding it: a drag on the floor, and a panel over the garage.
  auto moves = [&](int from, int to) {
    for (int k = from; k < to; ++k)
      script += std::to_string(k - from) + " touch move 1 " + std::to_string(400 + 2 * k) + " 230\n";
  };
  struct Hold {
    const char* name;
    std::function<void()> begin, during, end;
  } holds[] = {
      {"drag",
       [&] {
         script += "0 touch down 1 400 230\n";
         moves(1, 10);
       },
       [&] { moves(10, 90); }, [&] { script += "0 touch up 1 580 230\n"; }},
      {"options", [&] { tap("OptionsButton"); }, [] {}, [&] { tap(std::string(menu().Options->name()) + "/Close"); }},
  };
  for (const Hold& h : holds) {
    SCOPED_TRACE(h.name);
    run(3 * 60);  // turning again
    const float before = table.angle();
    h.begin();
    run(10);
    const float held = table.angle();
    EXPECT_NE(held, before) << "it was not turning";
    h.during();
    run(80);
    EXPECT_EQ(table.angle(), held) << "it turned under the player's hand";
    h.end();
    run(30);
    EXPECT_EQ(table.angle(), held) << "it did not rest after the hand let go";
    run(4 * 60);
    EXPECT_NE(table.angle(), held) << "it did not turn again";
  }

  // A named view: the lights' front view shows the front of the car from home.
  ASSERT_TRUE(shown("LightsIconButton"));
  ASSERT_NE(table.angle(), 0.f);
  tap("LightsIconButton");
  EXPECT_TRUE(traced("turntable home"));
  run(3 * 60);
  EXPECT_EQ(table.angle(), 0.f);
  EXPECT_NEAR(engine::deltaAngle(homeYaw, yawOf()), 0.f, 0.01f);
  const engine::SceneObject* car = menu().Cars[2].get();
  const engine::vec3 front = car->transform().forward();
  const engine::vec3 eye = engine::Camera::main(*engine)->transform().position() - car->transform().position();
  EXPECT_LT(engine::angleBetween(engine::vec2(front.x, front.z), engine::vec2(eye.x, eye.z)), 20.f);
}

}  // namespace
}  // namespace garage_run
