// The options panel of the assembled play scene, reached from the pause menu by taps:
// every choice is stored and applied to the running drive, the station list replaces the
// radio's stations, and play going on closes what is still open.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_system.h"
#include "engine/core/settings.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/ui.h"
#include "game/cabin/StationData.h"
#include "game/core/StoreKeys.h"
#include "game/driving/MobileInputs.h"
#include "game/driving/PathFollover.h"
#include "game/driving/RadioControls.h"
#include "game/scenes/GameScenes.h"
#include "play_drive.h"
#include "support/run_binary.h"

namespace {

using play_test::PlayDrive;

const std::string kPanel = "Canvas/OptionsPanel/";

struct OptionsDrive : PlayDrive {
  OptionsDrive() : PlayDrive({{"Steering", 2}, {"Qual", 1}, {"Hands", 0}, {"Mirror", 0}, {"Mute", 0}}, 1, nullptr) {
    // Three stations where nothing answers: the radio goes on and searches.
    nlohmann::json stations = nlohmann::json::array();
    for (int i = 0; i < 3; ++i) {
      stations.push_back({{"name", "Quiet " + std::to_string(i)}, {"url", "http://127.0.0.1:9/"}});
      e.store().setInt(game::keys::Radio(i), 1);
    }
    e.settings().set("radio.stations", stations);
    e.scenes().load("PlayScene");
    run(30, "0 key down up\n");  // on the throttle
  }
  void pauseAndOpen() {
    run(10, "0 key down escape\n2 key up escape\n");
    ASSERT_TRUE(find("Canvas/PauseMenu")->activeSelf());
    press("Canvas/PauseMenu/Options");
    ASSERT_EQ(lastTraced("options"), "open");
  }
  bool shown(const std::string& path) { return find(path)->activeInHierarchy(); }
  game::MobileInputs& controls() { return *find("Canvas")->get<game::MobileInputs>(); }
  game::PathFollover& car() { return *e.findWithTag("Player")->get<game::PathFollover>(); }
};

TEST(PlayOptions, ThePauseMenusOptionsApplyEachChoiceToTheRunningDrive) {
  OptionsDrive d;
  d.pauseAndOpen();
  // The pause menu's own items step aside under the panel.
  EXPECT_FALSE(d.shown("Canvas/PauseMenu/Resume"));
  EXPECT_FALSE(d.shown("Canvas/PauseMenu/Title"));

  // Steering: the method, what is shown for it, and where the brake stands.
  struct Steer {
    const char* button;
    int method;
    bool wheel, arrows, tilt;
  } steers[] = {{"SteerWHEEL", 1, true, false, false},
                {"SteerTILT", 0, false, false, true},
                {"SteerARROWS", 2, false, true, false}};
  for (const Steer& s : steers) {
    SCOPED_TRACE(s.button);
    d.press(kPanel + s.button);
    EXPECT_EQ(d.e.store().getInt("Steering"), s.method);
    EXPECT_EQ(d.shown("Canvas/Wheel"), s.wheel);
    EXPECT_EQ(d.shown("Canvas/Arrows"), s.arrows);
    EXPECT_EQ(d.controls().steerAccelerator, s.tilt);
    const char* spot = s.tilt ? "Canvas/BrakeLeftPos" : "Canvas/BrakeRightPos";
    EXPECT_EQ(d.find("Canvas/BrakePedal")->transform().position(), d.find(spot)->transform().position());
  }

  // Quality: stored, the platform level one above it, the car's effect and the grading.
  for (int q : {0, 2, 1}) {
    SCOPED_TRACE(q);
    const char* names[] = {"QualityLOW", "QualityMEDIUM", "QualityHIGH"};
    d.press(kPanel + names[q]);
    EXPECT_EQ(d.e.store().getInt("Qual"), q);
    const auto& levels = engine::QualitySettings::of(d.e);
    EXPECT_EQ(levels.level(), std::min(q + 1, levels.count() - 1));  // one above, as far as the levels go
    EXPECT_EQ(d.car().qual, q);
    EXPECT_EQ(engine::Camera::main(d.e)->colourGrading, q == 2);
  }

  // Hands and mirrors show and hide in the cabin at once.
  for (int round : {1, 0}) {
    SCOPED_TRACE(round);
    d.press(kPanel + "Hands");
    d.press(kPanel + "Mirrors");
    EXPECT_EQ(d.e.store().getInt("Hands"), round);
    EXPECT_EQ(d.e.store().getInt("Mirror"), round);
    EXPECT_EQ(d.e.find("HandMeshes", true)->activeInHierarchy(), round == 1);
    EXPECT_EQ(d.e.find("RearView", true)->activeInHierarchy(), round == 1);
  }

  // Sensitivity: a tap three quarters along the slider.
  d.run(10, d.tap(*d.find(kPanel + "Sensitivity"), 0, engine::vec2(0.75f, 0.5f)));
  EXPECT_NEAR(d.e.store().getFloat("Sens"), 0.75f, 0.05f);

  // Mute: the sound stays held after play goes on, and comes back once unmuted.
  d.press(kPanel + "Mute");
  EXPECT_EQ(d.e.store().getInt("Mute"), 1);
  EXPECT_TRUE(engine::AudioSystem::of(d.e).paused());
  d.press(kPanel + "Close");
  EXPECT_EQ(d.lastTraced("options"), "closed");
  EXPECT_TRUE(d.shown("Canvas/PauseMenu"));
  EXPECT_TRUE(d.shown("Canvas/PauseMenu/Resume"));
  EXPECT_TRUE(d.shown("Canvas/PauseMenu/Options"));
  d.press("Canvas/PauseMenu/Resume", 5 * 60);  // through the countdown
  EXPECT_GT(d.car().Speed, 0.f);
  EXPECT_TRUE(engine::AudioSystem::of(d.e).paused());

  d.pauseAndOpen();
  d.press(kPanel + "Mute");
  EXPECT_EQ(d.e.store().getInt("Mute"), 0);
  EXPECT_TRUE(engine::AudioSystem::of(d.e).paused());  // until play resumes
  d.press(kPanel + "Close");
  d.press("Canvas/PauseMenu/Resume", 5 * 60);
  EXPECT_FALSE(engine::AudioSystem::of(d.e).paused());
}

TEST(PlayOptions, TheStationListChosenInPlayReplacesTheRadiosStations) {
  OptionsDrive d;
  d.run(10, "0 key down r\n2 key up r\n");
  auto radioOn = [&] { return d.e.findWithTag("Player")->get<game::RadioControls>()->RadioOpen; };
  ASSERT_TRUE(radioOn());
  d.pauseAndOpen();
  d.press(kPanel + "Stations", 30);  // the rows come one a frame
  EXPECT_EQ(d.lastTraced("stations"), "open");
  EXPECT_EQ(d.lastTraced("options"), "closed");  // out of view meanwhile
  engine::SceneObject* rows = d.find("Canvas/RadioStations/View/Rows");
  ASSERT_EQ(rows->childCount(), game::stationsFromSettings(d.e.settings()).size());

  // Station 1 off, then DONE.
  d.run(10, d.tap(*rows->child(1)->findChild("Toggle")));
  EXPECT_FALSE(d.e.store().hasKey(game::keys::Radio(1)));
  d.press("Canvas/RadioStations/Done");
  EXPECT_EQ(d.lastTraced("stations"), "closed");
  EXPECT_EQ(d.lastTraced("options"), "open");
  EXPECT_FALSE(radioOn());
  engine::SceneObject* set = d.e.findWithTag("Radios");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->childCount(), 2u);  // stations 0 and 2

  // Back on the road the radio plays from the new set.
  d.press(kPanel + "Close");
  d.press("Canvas/PauseMenu/Resume", 5 * 60);
  const uint64_t back = d.frame;
  d.run(10, "0 key down r\n2 key up r\n");
  EXPECT_TRUE(radioOn());
  EXPECT_EQ(d.traced("radio", "on Quiet 0", back).size(), 1u);
}

TEST(PlayOptions, PlayGoingOnClosesTheOptionsAndAppliesAnOpenStationList) {
  for (bool list : {false, true}) {
    SCOPED_TRACE(list);
    OptionsDrive d;
    d.pauseAndOpen();
    if (list) {
      d.press(kPanel + "Stations", 30);
      d.run(10, d.tap(*d.find("Canvas/RadioStations/View/Rows")->child(0)->findChild("Toggle")));
    }
    d.run(10, "0 key down escape\n2 key up escape\n");  // Escape resumes play
    EXPECT_FALSE(d.shown("Canvas/PauseMenu"));
    EXPECT_FALSE(d.shown("Canvas/OptionsPanel"));
    EXPECT_FALSE(d.shown("Canvas/RadioStations"));
    EXPECT_EQ(d.lastTraced("options"), "closed");
    if (list) {
      EXPECT_EQ(d.lastTraced("stations"), "closed");
      EXPECT_EQ(d.e.findWithTag("Radios")->childCount(), 2u);
    }
    // The panel is back in its place for the next time.
    EXPECT_EQ(d.find("Canvas/OptionsPanel")->transform().localPosition(), engine::vec3(0.f));
    d.run(10, "0 key down escape\n2 key up escape\n");  // and the pause menu is whole again
    EXPECT_TRUE(d.shown("Canvas/PauseMenu/Resume"));
  }
}

}  // namespace

// The quality picked in the options is where the next run starts drawing, before any
// options panel is opened; a "quality.level" setting goes before it.
TEST(PlayOptions, TheStoredQualityIsTheLevelTheNextRunDrawsAt) {
  struct Case {
    int stored;   // "Qual" left by the run before; -1: none
    int setting;  // "quality.level" in the settings; -1: none
    int level;    // what the next run draws at
  };
  const Case cases[] = {
      {0, -1, 1}, {1, -1, 2}, {2, -1, 3}, {-1, -1, engine::QualitySettings::kDefaultLevel},
      {0, 3, 3},  {2, 0, 0},  {7, -1, 3}, {-4, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stored " << c.stored << " setting " << c.setting);
    testing_support::TempDir dir;
    if (c.stored != -1) {
      engine::Engine first({1, dir.path()});
      first.store().setInt(game::keys::Qual, c.stored);
    }
    engine::Engine next({1, dir.path()});
    engine::Log::setConsole(false);
    if (c.setting >= 0) next.settings().set("quality.level", c.setting);
    game::registerScenes(next);
    EXPECT_EQ(engine::QualitySettings::of(next).level(), c.level);
    engine::Log::reset();
  }
}
