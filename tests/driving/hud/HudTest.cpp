// The play HUD: crash screen and the paid continue, resume countdown, pause menu and its
// statistics, cruise control, the folding side menu with the radio, seat mode, the way
// out to the menu and the colour look.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_system.h"
#include "engine/render/render_settings.h"
#include "engine/store/store.h"
#include "game/driving/BannerControls.h"
#include "game/driving/HudButtonRotator.h"
#include "game/driving/PointCollector.h"
#include "game/driving/RadioControls.h"
#include "game/driving/RoadEnv.h"
#include "game/traffic/AIC.h"
#include "support/car_fixture.h"

namespace {

using engine::vec3;
using engine::vec4;
using test_support::CarWorld;
using test_support::CarWorldOptions;
using test_support::Hud;

// The HUD's tints: white for idle, grey for a button that can't be used, green for something
// switched on.
const vec4 kWhite{1.f};
const vec4 kGrey{0.5f, 0.5f, 0.5f, 1.f};
const vec4 kGreen{0.f, 1.f, 0.f, 1.f};

// The radio's side of the HUD contract, standing in for the in-car radio.
class TestRadio : public game::RadioControls {
 public:
  // Besides counting calls, both switches keep RadioOpen up to date as a real radio would, so that
  // the HUD sees a consistent state on the next tap.
  void StopRadio() override {
    RadioOpen = false;
    ++stops;
  }
  void PlayRadio() override {
    RadioOpen = true;
    ++plays;
  }
  void NextStation(int x) override { lastStep = x; }
  void VolumeFixer() override { ++volumeFixes; }
  int stops = 0, plays = 0, lastStep = 0, volumeFixes = 0;
};

// And the banner holder's.
class TestBanner : public game::BannerControls {
 public:
  void LoadBannerAd() override {
    HasAd = true;
    ++loads;
  }
  void DestroyBanner() override {
    HasAd = false;
    ++destroys;
  }
  int loads = 0, destroys = 0;
};

// A started world with its HUD. The radio has to be on the car before the HUD is added and the
// first step runs, since the HUD looks for it on the car. The hud and radio pointers own nothing,
// and radio stays null unless asked for.
struct Play {
  explicit Play(float speed = 80.f, bool withRadio = false) : w(options(speed)) {
    if (withRadio) radio = &w.car->add<TestRadio>();
    hud = &w.addHud();
    w.step();
  }
  // Static because it runs in the initialiser of w, before the rest of the object exists.
  static CarWorldOptions options(float speed) {
    CarWorldOptions o;
    o.startSpeed = speed;
    o.lanes = 4;
    return o;
  }
  game::RadioHudControls& c() { return *hud->controls; }
  engine::AudioSystem& audio() { return engine::AudioSystem::of(w.e); }
  engine::Store& store() { return w.e.store(); }

  CarWorld w;
  Hud* hud = nullptr;
  TestRadio* radio = nullptr;
};

// Crashed() takes effect at once, without a step. With no diamond to pay for a continue, the timer
// starts out empty instead of counting down.
TEST(CrashScreen, WithNoDiamondsTheContinueButtonIsGreyAndTheTimerEmpty) {
  Play p;
  p.store().setInt("Dias", 0);
  p.c().Crashed();
  EXPECT_TRUE(p.hud->crashScreen->activeSelf());
  EXPECT_FALSE(p.hud->continueButton->interactable());
  EXPECT_EQ(p.hud->continueText->color, kGrey);
  EXPECT_EQ(p.hud->continueIcon->color, kGrey);
  EXPECT_EQ(p.hud->countImg->fillAmount(), 0.f);
  EXPECT_EQ(p.w.e.clock().timeScale(), 0.f);
  EXPECT_TRUE(p.audio().paused());
  EXPECT_FALSE(p.store().hasKey("drived")) << "a crash leaves no continue point";
}

TEST(CrashScreen, StatisticsShowDiamondsDestinationDistanceAndPoints) {
  Play p;
  p.store().setInt("Dias", 4);
  // The fraction matters: 37.5 - 12.5 gives 25 km, while the whole part, 12, would give 25.5.
  p.w.road->mydistance = 12.5f;
  p.w.road->Distances = {37.5f, 60.f};
  p.w.road->CityNumber = 0;
  // The screen must show 300; adding the collector's 45 as well would give 345.
  p.w.road->totalPTS = 300;
  // Pass awards reach totalPTS through WriteStats already; the collector's own sum of
  // them must not be added a second time.
  p.hud->canvas->get<game::PointCollector>()->totalPoint = 45;
  p.c().Crashed();
  EXPECT_EQ(p.hud->crashTexts[0]->text, "4");
  // Distances as the HUD's KM shows them: from 12.5 km, not from its whole part.
  EXPECT_EQ(p.hud->crashTexts[1]->text, "KARAKUM : 25 km");
  EXPECT_EQ(p.hud->crashTexts[2]->text, "12.5");
  EXPECT_EQ(p.hud->crashTexts[3]->text, "300");
}

TEST(CrashScreen, TheChanceToContinueRunsOutAfterFiveSecondsOfRealTime) {
  Play p;
  p.store().setInt("Dias", 2);
  p.c().Crashed();
  EXPECT_TRUE(p.hud->continueButton->interactable());
  EXPECT_EQ(p.hud->continueText->color, kWhite);
  EXPECT_EQ(p.hud->countImg->fillAmount(), 1.f);
  // The timer empties evenly over five seconds, so after four it is at 1/5. The 61 frames below
  // pass the end by one frame, so it can be compared with exactly 0.
  p.w.step(60 * 4);
  EXPECT_NEAR(p.hud->countImg->fillAmount(), 0.2f, 1e-3f) << "game time is stopped, real time is not";
  EXPECT_TRUE(p.hud->continueButton->interactable());
  p.w.step(61);
  EXPECT_EQ(p.hud->countImg->fillAmount(), 0.f);
  EXPECT_FALSE(p.hud->continueButton->interactable());
  EXPECT_EQ(p.hud->continueIcon->color, kGrey);
}

TEST(Continue, CostsOneDiamondRestoresTheContinuePointAndResumesAfterThreeTwoOne) {
  Play p;
  p.store().setInt("Dias", 3);
  p.c().Crashed();
  p.w.step(30);
  // The crash has already erased the continue point, so the value found below can only have been
  // written by the paid continue.
  ASSERT_FALSE(p.store().hasKey("drived"));
  p.c().ContinueWithDia();
  EXPECT_EQ(p.store().getInt("Dias"), 2);
  EXPECT_FLOAT_EQ(p.store().getFloat("drived"), p.w.road->mydistance);
  EXPECT_FALSE(p.hud->crashScreen->activeSelf());
  EXPECT_TRUE(p.hud->countImage->activeSelf());

  std::string shown;
  // Ends as soon as the clock runs again; the frame limit, three seconds and a few frames, keeps a
  // stuck countdown from looping forever.
  for (int frame = 0; frame < 60 * 3 + 5 && p.w.e.clock().timeScale() == 0.f; ++frame) {
    p.w.step();
    // Adds the text only when its last character differs from the last one recorded, so a digit
    // shown for 60 frames counts once. The empty() test comes first because back() is not allowed
    // on an empty string.
    if (p.hud->countImage->activeSelf() && (shown.empty() || shown.back() != p.hud->ctText->text.back()))
      shown += p.hud->ctText->text;
  }
  EXPECT_EQ(shown, "321");
  EXPECT_EQ(p.w.e.clock().timeScale(), 1.f);
  EXPECT_FALSE(p.hud->countImage->activeSelf());
  EXPECT_FALSE(p.audio().paused());
  // 31 frames had passed before the continue, one in Play's constructor and 30 on the crash
  // screen; the rest is countdown.
  EXPECT_NEAR(p.w.e.clock().realTime(), 1.0 / 60 * 31 + 3.0, 0.05) << "three seconds of countdown";
}

TEST(Continue, HidesTheCurrentPiecesAccidentScene) {
  Play p;
  game::GetPath* current = p.w.road->CurrentRoad.get();
  auto& env = current->object().add<game::RoadEnv>();
  engine::SceneObject& wreck = current->object().createChild("Kaza");
  env.Kaza = &wreck;
  p.store().setInt("Dias", 1);
  p.c().Crashed();
  p.c().ContinueWithDia();
  // Checked without a step, so the scene is already gone when the countdown begins.
  EXPECT_FALSE(wreck.activeSelf());
}

TEST(Continue, QuittingFromTheCrashScreenLeavesNoContinuePoint) {
  Play p;
  // Empty scenes are enough, since only the name of the loaded scene is checked.
  p.w.e.scenes().add("Splash", [](engine::Scene&) {});
  p.w.e.scenes().add("MainMenu", [](engine::Scene&) {});
  p.w.e.scenes().add("Loading", [](engine::Scene&) {});
  p.c().Crashed();
  p.c().returntomenu();
  // The scene change happens on the next frame, not inside the call.
  p.w.step();
  EXPECT_FALSE(p.store().hasKey("drived"));
  EXPECT_EQ(p.store().getString("LName"), "MainMenu");
  // The crash stopped the clock, so leaving has to start it again or the next scene would stand
  // still.
  EXPECT_EQ(p.w.e.clock().timeScale(), 1.f);
  ASSERT_NE(p.w.e.loadedScene(), nullptr);
  EXPECT_EQ(p.w.e.loadedScene()->name(), "MainMenu");
}

TEST(Restart, LoadsTheLoadingSceneAndKeepsTheSceneName) {
  Play p;
  p.w.e.scenes().add("Splash", [](engine::Scene&) {});
  p.w.e.scenes().add("MainMenu", [](engine::Scene&) {});
  p.w.e.scenes().add("Loading", [](engine::Scene&) {});
  p.store().setString("LName", "PlayScene");
  // As when restarting from a stopped screen, so the final time scale of 1 shows a real change.
  p.w.e.clock().setTimeScale(0.f);
  p.c().Restart();
  p.w.step();
  EXPECT_EQ(p.w.e.loadedScene()->name(), "Loading");
  // Leaving for the menu writes its name here, but a restart must leave the stored name alone.
  EXPECT_EQ(p.store().getString("LName"), "PlayScene");
  EXPECT_EQ(p.w.e.clock().timeScale(), 1.f);
}

TEST(Pause, StopsTheGameWritesStatsAndResumesThroughTheCountdown) {
  Play p;
  p.store().setInt("Budget", 1234);
  p.store().setInt("Dias", 7);
  auto& banner = p.w.e.create("AdObj").add<TestBanner>();
  p.c().mybanner = &banner;

  p.c().pauseToggle();
  EXPECT_TRUE(p.hud->pauseMenu->activeSelf());
  EXPECT_EQ(p.w.e.clock().timeScale(), 0.f);
  EXPECT_TRUE(p.audio().paused());
  EXPECT_EQ(p.hud->playerPoint->text, "$1234");
  EXPECT_EQ(p.hud->playerDias->text, "7");
  // The destination is 50 km from the start and half a kilometre is already driven: 50 - 0.5.
  EXPECT_EQ(p.hud->nextcitykm->text, "KARAKUM : 49.5 km");
  EXPECT_EQ(p.hud->drivenkm->text, "0.5");
  EXPECT_EQ(p.hud->earnedPoints->text, "100");
  EXPECT_EQ(banner.loads, 1) << "a banner over the pause menu";
  // Compared exactly afterwards, since scaled time is zero and no movement, however small, is
  // expected.
  const float z = p.w.car->transform().position().z;
  p.w.step(60);
  EXPECT_EQ(p.w.car->transform().position().z, z) << "nothing moves while paused";

  p.c().pauseToggle();
  EXPECT_FALSE(p.hud->pauseMenu->activeSelf());
  EXPECT_TRUE(p.hud->countImage->activeSelf());
  EXPECT_EQ(banner.destroys, 1);
  EXPECT_FALSE(banner.OnMenu);
  // 120 frames are two of the three seconds; the 62 after them end at 182 frames, just past 3 s.
  p.w.step(60 * 2);
  EXPECT_EQ(p.w.e.clock().timeScale(), 0.f) << "still counting down";
  p.w.step(62);
  EXPECT_EQ(p.w.e.clock().timeScale(), 1.f);
}

// Two ways back into the game are tried, the countdown after a pause and the immediate return from
// seat mode. Both restart the clock, and neither may resume the sound while Mute is set.
TEST(Pause, AMutedGameStaysSilentAfterTheCountdownAndSeatMode) {
  Play p;
  p.store().setInt("Mute", 1);
  p.audio().setPaused(true);
  p.c().pauseToggle();
  p.c().pauseToggle();
  p.w.step(60 * 3 + 5);
  EXPECT_EQ(p.w.e.clock().timeScale(), 1.f);
  EXPECT_TRUE(p.audio().paused());
  p.c().SeatModeToggle();
  EXPECT_EQ(p.w.e.clock().timeScale(), 0.f);
  p.c().SeatModeToggle();
  EXPECT_EQ(p.w.e.clock().timeScale(), 1.f);
  EXPECT_TRUE(p.audio().paused());
}

TEST(Pause, ResumingEndsSeatModeWithoutRestartingTime) {
  Play p;
  p.c().pauseToggle();
  // Seat mode is entered on top of the pause. Ending it alone would restart the clock, so closing
  // the pause menu has to end it without that.
  p.c().SeatModeToggle();
  ASSERT_TRUE(p.hud->seatHud->activeSelf());
  p.c().pauseToggle();
  EXPECT_FALSE(p.c().SeatToggle);
  EXPECT_FALSE(p.hud->seatHud->activeSelf());
  EXPECT_EQ(p.hud->seatImage->color, kWhite);
  EXPECT_EQ(p.w.e.clock().timeScale(), 0.f) << "the countdown restarts the game";
}

TEST(Cruise, HeldAtEightySevenUntilTheBrakeSwitchesItOff) {
  Play p(87.f);
  // Set again because the step in Play's constructor has already changed the speed a little.
  p.w.follower->Speed = 87.f;
  p.c().CruiseControl();
  EXPECT_FLOAT_EQ(p.w.follower->MinSpeed, 87.f);
  EXPECT_EQ(p.hud->cruiseMenuIcon->color, kGreen);
  EXPECT_TRUE(p.hud->cruiseCarIcon->object().activeSelf());
  // Twenty seconds without throttle: drag pulls the speed down every frame and the raised floor
  // has to lift it back to 87 before the frame ends.
  for (int i = 0; i < 60 * 20; ++i) {
    p.w.step();
    ASSERT_GE(p.w.follower->Speed, 87.f) << "frame " << i;
  }
  p.hud->inputs->BrakePressed();
  EXPECT_EQ(p.w.follower->MinSpeed, 10.f);
  EXPECT_FALSE(p.hud->cruiseCarIcon->object().activeSelf());
  EXPECT_EQ(p.hud->cruiseMenuIcon->color, kWhite);
  p.w.step(60);
  EXPECT_LT(p.w.follower->Speed, 87.f);
}

TEST(Cruise, AScrapeSwitchesItOff) {
  Play p(87.f);
  p.w.follower->Speed = 87.f;
  p.c().CruiseControl();
  // 7 is past the four-lane limit of about 6.8. One step is enough, as the car already picked up
  // its line in Play's constructor.
  p.w.car->transform().setPosition(vec3(7.f, 0.f, p.w.car->transform().position().z));
  p.w.step();
  EXPECT_TRUE(p.w.follower->SteerCover);
  EXPECT_EQ(p.w.follower->MinSpeed, 10.f);
}

// The side menu's background size once its animators have settled.
engine::vec2 settledBackground(Play& p) {
  p.w.step(60);
  return p.hud->background->sizeDelta;
}

// The menu shuts itself by a timer that starts with the tap. It has three states: shut, open, and
// folded, where open stays true and Sleep is set. With the radio off it goes straight from open to
// shut.
TEST(SideMenu, OpensAndShutsAfterTenSecondsWithTheRadioOff) {
  Play p;
  p.c().Toggle();
  EXPECT_TRUE(p.c().open);
  EXPECT_TRUE(p.hud->toggleItems->activeSelf());
  EXPECT_TRUE(p.hud->toggleSleepers->activeSelf());
  EXPECT_TRUE(p.c().ToggleButton->Reverse);
  EXPECT_EQ(settledBackground(p), engine::vec2(341.f, 281.f));
  EXPECT_NEAR(p.hud->hudTimer->fillAmount(), (10.f - 1.f - 0.2f) / 10.f, 0.01f);
  // With the 60 frames spent settling this makes 595, or 9.92 s; seven more reach 10.03 s.
  p.w.step(60 * 9 - 5);
  EXPECT_TRUE(p.c().open) << "still open just before ten seconds";
  p.w.step(7);
  EXPECT_FALSE(p.c().open);
  EXPECT_FALSE(p.hud->toggleItems->activeSelf());
  EXPECT_FALSE(p.hud->slidingButtons->activeSelf());
  EXPECT_EQ(settledBackground(p), engine::vec2(104.f, 67.f));
  EXPECT_EQ(p.hud->hudTimer->fillAmount(), 0.f);
  EXPECT_EQ(p.c().ToggleButton->transform().localEuler().z, 0.f);
}

TEST(SideMenu, FoldsToTheRadioStripWhenTheRadioPlays) {
  Play p(80.f, true);
  // Confirms that the HUD found the radio on the car by itself; the calls below depend on it.
  ASSERT_EQ(p.c().myRadioController.get(), p.radio);
  p.c().Toggle();
  p.c().RadioToggle();
  EXPECT_EQ(p.radio->plays, 1);
  EXPECT_TRUE(p.hud->slidingButtons->activeSelf());
  p.w.step(60 * 10 + 2);
  EXPECT_TRUE(p.c().Sleep);
  EXPECT_TRUE(p.c().open);
  EXPECT_FALSE(p.hud->toggleSleepers->activeSelf());
  EXPECT_TRUE(p.hud->toggleItems->activeSelf());
  EXPECT_TRUE(p.hud->slidingButtons->activeSelf());
  // Folded keeps the full width of the open menu, 341, but only the height of the shut one, 67.
  EXPECT_EQ(settledBackground(p), engine::vec2(341.f, 67.f));
  EXPECT_EQ(p.c().ToggleButton->transform().localEuler().z, 90.f);

  // Tapping the folded menu opens it again; with the radio on a second tap folds it.
  p.c().Toggle();
  EXPECT_FALSE(p.c().Sleep);
  EXPECT_EQ(settledBackground(p), engine::vec2(341.f, 281.f));
  // The same tap with the radio off would shut the menu completely.
  p.c().Toggle();
  EXPECT_TRUE(p.c().Sleep);
}

TEST(SideMenu, QuickTapsStillLeaveTheButtonAtItsLastTarget) {
  Play p;
  p.c().Toggle();
  // A twentieth of a second, so the opening turn is still running. The second turn has to win, or
  // the button would finish at the open angle while the menu is shut.
  p.w.step(3);
  p.c().Toggle();  // shut before the opening turn is done
  p.w.step(60);
  EXPECT_EQ(p.c().ToggleButton->transform().localEuler().z, 0.f);
}

TEST(Radio, ButtonsForwardToTheRadio) {
  Play p(80.f, true);
  // The same button plays or stops depending on the radio's current state, so the second press
  // below must reach StopRadio().
  p.c().RadioToggle();
  EXPECT_TRUE(p.radio->RadioOpen);
  EXPECT_EQ(p.c().RadioIcon->color, kGreen);
  p.c().NextStation(-1);
  EXPECT_EQ(p.radio->lastStep, -1);
  p.c().VolumeChanger();
  EXPECT_EQ(p.radio->volumeFixes, 1);
  p.c().RadioToggle();
  EXPECT_EQ(p.radio->stops, 1);
  EXPECT_EQ(p.c().RadioIcon->color, kWhite);
  EXPECT_FALSE(p.hud->slidingButtons->activeSelf());
}

// The radio pointer is null here, so each call has to check it. Neither the icon nor the strip may
// suggest that a radio is on.
TEST(Radio, WithoutARadioTheButtonsDoNothing) {
  Play p;
  p.c().RadioToggle();
  p.c().NextStation(1);
  p.c().VolumeChanger();
  EXPECT_EQ(p.c().RadioIcon->color, kWhite);
  EXPECT_FALSE(p.hud->slidingButtons->activeSelf());
}

TEST(Seat, ArrowsMoveTheEyePointWithinFiveCentimetres) {
  Play p;
  engine::SceneObject* holder = p.c().CamPar.get();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(p.w.camera->object().parent(), holder) << "the camera hangs from the seat holder";
  p.c().SeatModeToggle();
  EXPECT_TRUE(p.hud->seatHud->activeSelf());
  EXPECT_EQ(p.hud->seatImage->color, kGreen);
  // The sign gives the direction and the number the axis: 1 is forward or back, 2 is up or down.
  // The seat moves until ReleaseSeat() or another direction.
  p.c().MoveSeat(1);
  p.w.step(30);  // real time: the game is stopped in seat mode
  // Half a second at 0.05 m/s. After the further 60 frames it would be at 0.075 without the limit.
  EXPECT_NEAR(p.c().seatxPos, 0.025f, 1e-4f);
  p.w.step(60);
  EXPECT_FLOAT_EQ(p.c().seatxPos, 0.05f);
  p.c().MoveSeat(-2);
  p.w.step(30);
  p.c().ReleaseSeat();
  // A second half-second after the release; still moving, the seat would be at -0.05 by now.
  p.w.step(30);
  EXPECT_NEAR(p.c().seatyPos, -0.025f, 1e-4f);
  const vec3 local = holder->transform().localPosition();
  EXPECT_NEAR(local.y, -0.025f, 1e-4f);
  // seatxPos drives the holder's local z and seatyPos its local y. Moving vertically has left the
  // forward position where it was.
  EXPECT_FLOAT_EQ(local.z, 0.05f);
}

TEST(Look, QualityTwoAndAboveSwitchesTheColourGradingOn) {
  for (int qual : {0, 1, 2}) {
    CarWorld w;
    w.e.store().setInt("Qual", qual);
    Hud& h = w.addHud();
    // Two different colours, both set before the first step because the look is applied then;
    // equal ones would hide a wrong choice.
    h.controls->efectColor = vec4(0.9f, 0.8f, 0.7f, 1.f);
    h.controls->NonEfectColor = vec4(0.3f, 0.3f, 0.3f, 1.f);
    w.step();
    const bool graded = qual >= 2;
    EXPECT_EQ(w.camera->colourGrading, graded) << "Qual " << qual;
    const auto& look = engine::RenderSettings::of(w.e);
    const vec4 want = graded ? h.controls->efectColor : h.controls->NonEfectColor;
    EXPECT_EQ(look.ambientSkyColor, want);
    EXPECT_EQ(look.ambientEquatorColor, want);
    EXPECT_EQ(look.ambientGroundColor, want);
  }
}

TEST(Start, ResumesTheSoundUnlessMuted) {
  for (int mute : {0, 1}) {
    CarWorld w;
    w.e.store().setInt("Mute", mute);
    // Begins paused, so that the unmuted case shows the start actively resuming the sound.
    engine::AudioSystem::of(w.e).setPaused(true);
    w.addHud();
    w.step();
    EXPECT_EQ(engine::AudioSystem::of(w.e).paused(), mute == 1);
  }
}

TEST(Diamond, ShowsTheIndicator) {
  Play p;
  p.c().DiamondShow();
  EXPECT_TRUE(p.c().DiamondUI->activeSelf());
}

}  // namespace

namespace {

TEST(Continue, TrafficCarsOnTheCurrentPieceJumpToTheNextOne) {
  CarWorldOptions o;
  o.startSpeed = 60.f;
  o.lanes = 4;
  CarWorld w(o);
  Hud& hud = w.addHud();
  engine::SceneObject& a = w.addTrafficCar(vec3(0.f, 0.f, 120.f));
  engine::SceneObject& b = w.addTrafficCar(vec3(0.f, 0.f, 300.f));
  // Gives the traffic cars time to be released and to settle on a piece; the check below makes
  // sure both chose the current one.
  w.step(4);
  game::GetPath* current = w.road->CurrentRoad.get();
  game::GetPath* next = w.road->NextRoad.get();
  for (engine::SceneObject* car : {&a, &b}) ASSERT_EQ(car->get<game::AIC>()->myRoad.get(), current);
  w.e.store().setInt("Dias", 1);
  hud.controls->Crashed();
  hud.controls->ContinueWithDia();
  for (engine::SceneObject* car : {&a, &b}) {
    game::AIC& driver = *car->get<game::AIC>();
    // The move happens inside ContinueWithDia(), with no step in between, so neither car is left
    // on the piece where the player resumes.
    EXPECT_EQ(driver.myRoad.get(), next);
    // On a 500 m piece the range is 125 to 312.5 m from its start, so the cars are clear of the
    // seam the player will cross.
    EXPECT_GE(driver.percent, 0.25f);
    EXPECT_LE(driver.percent, 0.625f);
  }
  EXPECT_EQ(w.e.store().getInt("Dias"), 0);
}

}  // namespace
