// The assembled play scene where its parts meet: crash, pause, restart, cities, HUD
// indicators and the atmosphere, played through player input (keys and taps) on the
// game as `korvanta --headless` builds it, and watched through the trace and the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/runner/runner.h"
#include "engine/core/engine.h"
#include "engine/input/input_script.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_layout.h"
#include "game/driving/PathFollover.h"
#include "game/driving/RadioHudControls.h"
#include "game/driving/RoadEngine.h"
#include "game/driving/RoadEnv.h"
#include "game/effects/ColorFixer.h"
#include "platform/headless/headless_platform.h"
#include "runner_game.h"
#include "support/run_binary.h"

namespace {

using testing_support::TempDir;

// A base of its own, so that the folder is made before the game and outlives it.
struct OwnFolder {
  TempDir dir_;
};

// One drive of the shipped game, headless, on a store of its own.
class Drive : private OwnFolder, public runner_test::RunnerGame {
 public:
  // scene "": the whole game from its splash.
  explicit Drive(std::vector<app::StoredSet> sets = {}, uint64_t seed = 3, bool autopilot = false,
                 std::string scene = "PlayScene")
      : RunnerGame({.dataDir = dir_.path(),
                    .scene = std::move(scene),
                    .seed = seed,
                    .autopilot = autopilot,
                    .sets = std::move(sets)}) {}

  engine::Store& store() { return e().store(); }
  game::RadioHudControls& hud() { return *e().find("Canvas")->get<game::RadioHudControls>(); }
  game::RoadEngine& road() { return *e().find("RoadEngine")->get<game::RoadEngine>(); }
  game::PathFollover& car() { return *e().findWithTag("Player")->get<game::PathFollover>(); }
  engine::RenderSettings& look() { return engine::RenderSettings::of(e()); }

  // Hands over script lines ("<frame> key down up", frames from now) and runs n frames.
  void play(const std::string& script, int frames) { run(frames, script); }
  static std::string key(const std::string& name, int at = 0) { return press("key " + name, at); }
};

const int kMinute = 60 * 60;

// Full throttle from the start until the car runs into something; seed 3 does within
// a minute of driving (checked by every test that uses it).
bool crashOnThrottle(Drive& d) { return d.until("crash shown", 2 * kMinute, "0 key down up\n"); }

float distanceTo(const engine::vec4& a, const engine::vec4& b) { return glm::length(a - b); }

// ---- crash ---------------------------------------------------------------------------

TEST(DriveSeams, ACrashEndsTheDriveMutedOrNot) {
  for (int mute : {0, 1}) {
    SCOPED_TRACE(mute);
    Drive d({{"Mute", 'i', std::to_string(mute)}});
    ASSERT_TRUE(crashOnThrottle(d)) << d.traceText();
    EXPECT_EQ(d.e().clock().timeScale(), 0.f);
    EXPECT_FALSE(d.store().hasKey("drived"));
    EXPECT_TRUE(d.shown("CrashScreen"));
    // And nothing moves on under it.
    const size_t at = d.mark();
    const float z = d.car().transform().position().z;
    d.run(5 * 60);
    EXPECT_EQ(d.countWord("road", at), 0);
    EXPECT_EQ(d.car().transform().position().z, z);
  }
}

TEST(DriveSeams, OnTheCrashScreenNothingButPayingOrTheMenuGoesOn) {
  Drive d({{"Dias", 'i', "0"}});
  ASSERT_TRUE(crashOnThrottle(d));
  const size_t at = d.mark();
  const float z = d.car().transform().position().z;

  // Pause and resume: back to the crash screen, without a countdown.
  d.play(d.tap("PauseButton"), 30);
  EXPECT_EQ(d.count("pause shown", at), 1);
  d.play(d.tap("Resume"), 30);
  EXPECT_EQ(d.count("pause hidden", at), 1);
  EXPECT_TRUE(d.shown("CrashScreen"));
  EXPECT_FALSE(d.shown("CountImage"));

  // The side menu's seat mode in and out, the camera button, and every key the game knows.
  d.play(d.tap("ToggleButton"), 30);
  d.play(d.tap("SeatButton"), 30);
  d.play(d.tap("SeatButton"), 30);
  EXPECT_EQ(d.count("seat off", at), 1);
  d.play(d.tap("FreeCamera"), 30);
  std::string keys;
  int t = 0;
  for (const char* k : {"return", "space", "c", "v", "f", "r", "up", "down", "left", "escape", "escape", "p", "p"})
    keys += Drive::key(k, t += 20);
  d.play(keys, t + 5 * 60);

  EXPECT_EQ(d.e().clock().timeScale(), 0.f);
  EXPECT_TRUE(d.shown("CrashScreen"));
  EXPECT_EQ(d.countWord("road", at), 0);
  EXPECT_EQ(d.countWord("countdown", at), 0);
  EXPECT_EQ(d.car().transform().position().z, z) << d.traceText(at);
  EXPECT_EQ(d.store().getInt("Dias"), 0);

  // MENU leaves.
  d.play(d.tap("CrashScreen/Menu"), 60);
  EXPECT_EQ(d.count("scene MainMenu"), 1);
  EXPECT_EQ(d.e().clock().timeScale(), 1.f) << "the menu runs";
}

TEST(DriveSeams, APaidContinueCountsDownAndDrivesOn) {
  Drive d({{"Dias", 'i', "2"}});
  ASSERT_TRUE(crashOnThrottle(d));
  const size_t at = d.mark();
  EXPECT_EQ(d.text("CrashScreen/ContinueHint"), "");
  EXPECT_FALSE(d.shown("RewardButtons"));
  d.play(Drive::key("return"), 10);
  EXPECT_EQ(d.count("crash hidden", at), 1);
  EXPECT_EQ(d.store().getInt("Dias"), 1);
  ASSERT_TRUE(d.until("countdown go", 4 * 60));
  for (const char* n : {"countdown 3", "countdown 2", "countdown 1"}) EXPECT_EQ(d.count(n, at), 1) << n;
  EXPECT_EQ(d.e().clock().timeScale(), 1.f);
  EXPECT_TRUE(d.store().hasKey("drived"));
}

TEST(DriveSeams, TheCrashScreenSaysWhyContinueIsGrey) {
  struct Case {
    int dias;
    int waitFrames;
    bool paused;  // the wait under the pause menu, which covers the chance to continue
    const char* hint;
    bool offer;
  } cases[] = {{0, 0, false, "NO DIAMOND TO CONTINUE", true},
               {3, 0, false, "", false},
               {3, 6 * 60, false, "TOO LATE TO CONTINUE", false},
               {3, 6 * 60, true, "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dias) + " diamonds, " + std::to_string(c.waitFrames) + " frames" +
                 (c.paused ? " paused" : ""));
    Drive d({{"Dias", 'i', std::to_string(c.dias)}});
    ASSERT_TRUE(crashOnThrottle(d));
    if (c.paused) d.play(Drive::key("escape"), 5);
    d.run(c.waitFrames);
    if (c.paused) d.play(Drive::key("escape"), 5);
    EXPECT_EQ(d.text("CrashScreen/ContinueHint"), c.hint);
    EXPECT_EQ(d.shown("RewardButtons"), c.offer);
    // Return does nothing when the button is grey.
    if (std::string(c.hint).empty()) continue;
    const size_t at = d.mark();
    d.play(Drive::key("return"), 30);
    EXPECT_EQ(d.count("crash hidden", at), 0);
    EXPECT_TRUE(d.shown("CrashScreen"));
  }
}

TEST(DriveSeams, AVideoOnTheCrashScreenEarnsTheDiamondToContinue) {
  Drive d({{"Dias", 'i', "0"}});
  ASSERT_TRUE(crashOnThrottle(d));
  ASSERT_TRUE(d.shown("RewardButtons"));
  d.play(d.tap("VideoDiamond"), 10);
  EXPECT_EQ(d.store().getInt("Dias"), 1);
  EXPECT_FALSE(d.shown("RewardButtons"));
  EXPECT_EQ(d.text("CrashScreen/ContinueHint"), "");
  EXPECT_EQ(d.text("CrashScreen/DIAMONDSValue"), "1");
  EXPECT_EQ(d.e().clock().timeScale(), 0.f) << "the reward alone doesn't restart the drive";
  const size_t at = d.mark();
  d.play(Drive::key("return"), 10);
  EXPECT_EQ(d.count("crash hidden", at), 1);
  EXPECT_EQ(d.store().getInt("Dias"), 0);
}

TEST(DriveSeams, TheCrashScreensVideoGoesThroughTheGaragesRewardFlow) {
  // The whole game from its splash, ad layer included: garage, RACE, START, a crash with no
  // diamond, the video.
  Drive d({}, 3, false, "");
  ASSERT_TRUE(d.until("scene MainMenu", 10 * 60)) << d.traceText();
  d.run(60);
  if (d.shown("PrivacyNotice")) d.play(d.tap("PrivacyNotice/Close"), 30);
  d.play(d.tap("SpecialCheck"), 30);
  d.play(d.tap("CityPanel/Start"), 5);
  ASSERT_TRUE(d.until("scene PlayScene", 20 * 60)) << d.traceText();
  d.run(30);
  ASSERT_TRUE(crashOnThrottle(d)) << d.traceText();
  ASSERT_TRUE(d.shown("RewardButtons"));
  const size_t at = d.mark();
  const float z = d.car().transform().position().z;
  d.play(d.tap("VideoDiamond"), 10);
  EXPECT_EQ(d.store().getInt("Dias"), 1);
  EXPECT_GT(d.countWord("adpolicy", at), 0) << "the placement policy was asked for a rewarded video\n"
                                            << d.traceText(at);
  // Whatever the video does with the game's time and sound, the crash screen still holds,
  // and the chance to continue starts afresh.
  d.run(3 * 60);
  EXPECT_TRUE(d.shown("CrashScreen"));
  EXPECT_EQ(d.e().clock().timeScale(), 0.f) << d.traceText(at);
  EXPECT_EQ(d.countWord("road", at), 0);
  EXPECT_EQ(d.car().transform().position().z, z);
  d.play(Drive::key("return"), 10);
  EXPECT_EQ(d.count("crash hidden", at), 1) << d.traceText(at);
}

// ---- restart -------------------------------------------------------------------------

TEST(DriveSeams, RestartBeginsANewDriveFromTheStartCity) {
  for (int city : {0, 2}) {
    SCOPED_TRACE(city);
    Drive d({{"CityStart", 'i', std::to_string(city)}}, 42, true);
    const float start = city == 0 ? 0.f : d.road().Distances[static_cast<size_t>(city - 1)];
    d.run(60 * 60);  // a few pieces on
    ASSERT_GT(d.road().mydistance, start + 1.f);
    for (int restart = 0; restart < 3; ++restart) {
      const size_t at = d.mark();
      d.play(d.tap("PauseButton"), 10);
      d.play(d.tap("PauseMenu/Restart"), 5);
      ASSERT_TRUE(d.until("scene PlayScene", 10 * 60)) << d.traceText(at);
      d.run(5);
      // One piece paid, the first of a new drive, not one past the old continue point.
      EXPECT_EQ(d.countWord("road", at), 1) << d.traceText(at);
      EXPECT_EQ(d.road().mydistance, start + 0.5f);
      EXPECT_EQ(d.store().getFloat("drived"), start + 0.5f);
    }
    EXPECT_FALSE(d.store().hasKey("LastFinished"));
  }
}

// ---- cities --------------------------------------------------------------------------

TEST(DriveSeams, AResumedDriveArrivesAtItsCity) {
  struct Case {
    float drived;
    const char* city;
    int index;
  } cases[] = {{9.5f, "GEBZE", 0}, {24.5f, "IZMIT", 1}, {144.5f, "ANKARA", 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.city);
    Drive d({{"drived", 'f', std::to_string(c.drived)}});
    EXPECT_EQ(d.count(std::string("city ") + c.city), 1) << d.traceText();
    EXPECT_EQ(d.store().getInt("LastFinished"), c.index);
    EXPECT_TRUE(d.shown("UnlockedObj"));
  }
}

TEST(DriveSeams, PastTheLastCityNoDistanceGoesNegative) {
  Drive d({{"drived", 'f', "300"}});
  EXPECT_FALSE(d.shown("TabelaObj"));
  for (int i = 0; i < 60 * 20 && !d.shown("TabelaObj"); ++i) d.play(i == 0 ? "0 key down up\n" : "", 1);
  EXPECT_FALSE(d.shown("TabelaObj")) << "a sign past the last city";
  d.play(d.tap("PauseButton"), 5);
  const std::string next = d.text("PauseMenu/NEXT CITYValue");
  EXPECT_EQ(next, "KAYSERI : 0 km");
}

// ---- HUD -----------------------------------------------------------------------------

TEST(DriveSeams, PauseAndCrashScreenAgreeWithTheHud) {
  {
    SCOPED_TRACE("pause, after passes at speed");
    Drive d({}, 42, true);
    d.run(2 * kMinute);
    ASSERT_GT(d.countWord("pass"), 0);
    d.play(d.tap("PauseButton"), 5);
    // EARNED is the HUD's points (pass awards once), the distance is the HUD's.
    EXPECT_EQ(d.text("PauseMenu/EARNEDValue"), d.text("TopBar/PTS"));
    EXPECT_EQ(d.text("PauseMenu/EARNEDValue"), std::to_string(d.road().totalPTS));
    EXPECT_EQ(d.text("PauseMenu/DRIVEN KMValue"), d.text("TopBar/KM"));
    EXPECT_EQ(d.text("PauseMenu/BUDGETValue"), "$" + std::to_string(d.store().getInt("Budget")));
  }
  {
    SCOPED_TRACE("crash screen");
    Drive d;
    ASSERT_TRUE(crashOnThrottle(d));
    EXPECT_EQ(d.text("CrashScreen/EARNEDValue"), d.text("TopBar/PTS"));
    EXPECT_EQ(d.text("CrashScreen/DRIVEN KMValue"), d.text("TopBar/KM"));
    const game::RoadEngine& r = d.road();
    const size_t c = static_cast<size_t>(r.CityNumber);
    EXPECT_EQ(d.text("CrashScreen/NEXT CITYValue"),
              r.Cities[c] + " : " + game::generalNumber(r.Distances[c] - r.mydistance) + " km");
  }
  {
    SCOPED_TRACE("a new drive");
    Drive d;
    d.play(d.tap("PauseButton"), 5);
    EXPECT_EQ(d.text("PauseMenu/DRIVEN KMValue"), "0.5");
    EXPECT_EQ(d.text("TopBar/KM"), "0.5");
    EXPECT_EQ(d.text("PauseMenu/NEXT CITYValue"), "GEBZE : 9.5 km");
  }
}

TEST(DriveSeams, TheDiamondIndicatorGoesOutByItself) {
  Drive d({{"drived", 'f', "6"}});
  // As the road shows it on 3 % of the pieces: on this one, ahead of the car.
  d.road().Diamond->setActive(true);
  ASSERT_TRUE(d.until("indicator DiamondUI on", 60 * 60, "0 key down up\n"));
  EXPECT_EQ(d.store().getInt("Dias"), 1);
  EXPECT_TRUE(d.until("indicator DiamondUI off", 10 * 60));
  EXPECT_FALSE(d.shown("DiamondUI"));
}

TEST(DriveSeams, AfterAPaidContinueTheAccidentIconIsOutWithTheAccident) {
  // Seed 2 meets an accident scene within two minutes of full throttle, crashes included.
  Drive d({{"Dias", 'i', "20"}}, 2);
  auto accidentOn = [](const game::GetPath* piece) {
    const auto* env = piece ? piece->object().get<game::RoadEnv>() : nullptr;
    return env && env->Kaza && env->Kaza->activeSelf();
  };
  int atTheAccident = 0;
  d.play("0 key down up\n", 1);
  for (int crash = 0; crash < 12 && atTheAccident == 0; ++crash) {
    SCOPED_TRACE(crash);
    ASSERT_TRUE(d.until("crash shown", 2 * kMinute)) << d.traceText();
    if (accidentOn(d.road().CurrentRoad.get())) {
      ++atTheAccident;
      ASSERT_TRUE(d.shown("HazardIcon"));
    }
    d.play(Drive::key("return"), 5);
    ASSERT_FALSE(d.shown("CrashScreen"));
    // Lit only for an accident still ahead.
    EXPECT_FALSE(accidentOn(d.road().CurrentRoad.get()));
    EXPECT_EQ(d.shown("HazardIcon"), accidentOn(d.road().NextRoad.get())) << d.traceText();
  }
  EXPECT_EQ(atTheAccident, 1) << d.traceText();
}

TEST(DriveSeams, CruiseControlShowsWhatItDoes) {
  Drive d;
  engine::SceneObject* button = d.e().find("CruiseButton", true);
  ASSERT_NE(button, nullptr);
  const engine::vec4 look = button->get<engine::UiImage>()->color;
  ASSERT_NE(button->findChild("Icon"), nullptr) << "the button's own icon";
  const engine::UiImage* lamp = button->findChild("Icon")->get<engine::UiImage>();

  // At the 10 km/h floor there is nothing to hold: the press changes nothing.
  d.play(Drive::key("c"), 10);
  EXPECT_EQ(d.countWord("indicator"), 0) << d.traceText();
  EXPECT_EQ(d.car().MinSpeed, 10.f);
  EXPECT_FALSE(d.shown("CarCruiseObject"));

  // Taken at speed: on, then the brake switches it off and the button looks as before.
  d.play("0 key down up\n100 key up up\n", 110);
  ASSERT_GT(d.car().Speed, 20.f);
  d.play(Drive::key("c"), 10);
  EXPECT_EQ(d.count("indicator CarCruiseObject on"), 1);
  EXPECT_EQ(lamp->color, engine::vec4(0.f, 1.f, 0.f, 1.f));
  d.play(Drive::key("down"), 10);
  EXPECT_EQ(d.count("indicator CarCruiseObject off"), 1);
  EXPECT_EQ(d.car().MinSpeed, 10.f);
  EXPECT_EQ(button->get<engine::UiImage>()->color, look);
  EXPECT_EQ(lamp->color, engine::vec4(1.f));
}

TEST(DriveSeams, TheCameraButtonAndVPutTheCameraBack) {
  for (const char* how : {"key", "button"}) {
    SCOPED_TRACE(how);
    Drive d;
    engine::Camera* cam = engine::Camera::main(d.e());
    ASSERT_NE(cam, nullptr);
    engine::SceneObject* seat = cam->object().parent();
    ASSERT_NE(seat, nullptr);
    const engine::vec3 local = cam->object().transform().localPosition();
    auto press = [&] {
      if (std::string(how) == "key") {
        d.play(Drive::key("v"), 10);
      } else {
        d.play(d.tap("ToggleButton"), 10);
        d.play(d.tap("FreeCamera"), 10);
        d.play(d.tap("ToggleButton"), 10);
      }
    };
    press();
    EXPECT_EQ(cam->object().parent(), nullptr);
    d.play("0 key down up\n", 120);  // the car drives away from the camera
    press();
    EXPECT_EQ(cam->object().parent(), seat);
    EXPECT_LT(glm::length(cam->object().transform().localPosition() - local), 0.05f) << "in the seat (it shakes)";
    EXPECT_EQ(d.count("camera free"), 1);
    EXPECT_EQ(d.count("camera seat"), 1);
  }
}

// ---- atmosphere ----------------------------------------------------------------------

TEST(DriveSeams, PassingACityFadesToTheNextCitysLook) {
  Drive d({{"drived", 'f', "9"}}, 42, true);  // GEBZE at 10 km
  game::ColorFixer& fixer = *d.e().find("Atmosphere")->get<game::ColorFixer>();
  const engine::vec4 izmit = fixer.FogColor[1];
  ASSERT_GT(distanceTo(fixer.FogColor[0], izmit), 0.05f) << "looks 0 and 1 differ";
  d.run(60);
  EXPECT_LT(distanceTo(d.look().fogColor, fixer.FogColor[0]), 0.01f);
  ASSERT_TRUE(d.until("city GEBZE", kMinute));
  d.run(2);
  EXPECT_EQ(d.count("look 1 IZMIT"), 1);
  ASSERT_TRUE(d.until("look reached 1", 30 * 60));
  EXPECT_LT(distanceTo(d.look().fogColor, izmit), 1e-4f);
  EXPECT_LT(distanceTo(fixer.sun->color, fixer.SunColor[1]), 1e-4f);
}

TEST(DriveSeams, DayTurnsToSunsetOnTheRoad) {
  Drive d({{"drived", 'f', "16.5"}}, 42, true);  // the sunset comes at 17.5 km
  ASSERT_NE(d.look().skybox, nullptr);
  EXPECT_NE(d.look().skybox->name, "Sunset");
  ASSERT_TRUE(d.until("sky fog", kMinute)) << d.traceText();
  EXPECT_GE(d.road().mydistance, 17.5f);
  ASSERT_TRUE(d.until("sky sunset", 20 * 60));
  EXPECT_EQ(d.look().skybox->name, "Sunset");
  EXPECT_LT(d.look().fogEndDistance, 60.f) << "the swap hides behind thick fog";
  ASSERT_TRUE(d.until("sky clear", 20 * 60));
  EXPECT_EQ(d.look().fogEndDistance, 350.f);
  // The sunset version of this city's look.
  game::ColorFixer& fixer = *d.e().find("Atmosphere")->get<game::ColorFixer>();
  const engine::vec4 sun = fixer.sun->color;
  EXPECT_GT(sun.x - sun.z, 0.45f) << "a warm sun";
  ASSERT_TRUE(d.until("look reached 1", 30 * 60));
  EXPECT_LT(distanceTo(d.look().fogColor, fixer.FogColor[1]), 1e-4f);
}

TEST(DriveSeams, ADriveBegunPastTheSunsetStartsAtSunset) {
  Drive d({{"drived", 'f', "30"}});
  EXPECT_EQ(d.look().skybox->name, "Sunset");
  EXPECT_EQ(d.count("sky sunset"), 1) << d.traceText();
}

}  // namespace
