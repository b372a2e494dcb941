// The window rows of the options panel in the assembled game, headless: with no window to
// act on, each choice is stored, handed to the device's window mode and traced, in the
// garage's panel and in the pause menu's alike; F11 flips full screen in every scene;
// the stored choices reach the device again on the next start; and a drive pauses when
// the window loses the focus while the garage carries on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/device/device.h"
#include "engine/ui/ui.h"
#include "game/menu/PickColor.h"
#include "game/scenes/WindowSettings.h"
#include "play_drive.h"
#include "support/run_binary.h"

namespace {

using play_test::PlayDrive;

// The options panel opened the way a player does: in the garage with its OPTIONS button,
// in a drive from the pause menu.
struct Panel {
  const char* scene;
  std::string path;  // of the panel
};
const Panel kPlaces[] = {{"MainMenu", "OptionsPanel"}, {"PlayScene", "Canvas/OptionsPanel"}};

void openPanel(PlayDrive& d, const Panel& where) {
  d.e.scenes().load(where.scene);
  d.run(60, std::string(where.scene) == "PlayScene" ? "0 key down up\n" : "");
  if (std::string(where.scene) == "MainMenu") {
    if (engine::SceneObject* notice = d.find("PrivacyNotice"); notice && notice->activeInHierarchy())
      d.press("PrivacyNotice/Close");
    d.press("OptionsButton");
  } else {
    d.run(10, "0 key down escape\n2 key up escape\n");
    d.press("Canvas/PauseMenu/Options");
  }
  ASSERT_TRUE(d.find(where.path)->activeInHierarchy()) << where.scene;
}

bool lit(PlayDrive& d, const std::string& button) {
  auto* pick = d.find(button)->get<game::PickColor>();
  return pick && pick->active;
}

TEST(WindowOptions, EachRowIsStoredHandedToTheWindowAndTracedInTheGarageAndThePauseMenu) {
  struct Row {
    const char* button;
    const char* key;
    int stored;
    const char* traced;
  };
  // In order: each press starts from where the one before left things.
  const Row rows[] = {
      {"FullScreen", "FullScreen", 1, "fullscreen"},
      {"Windowed", "FullScreen", 0, "windowed"},
      {"VSync", "VSync", 0, "vsync off"},
      {"VSync", "VSync", 1, "vsync on"},
      {"Cap30", "FpsCap", 30, "cap 30"},
      {"CapDisplay", "FpsCap", -1, "cap display"},
      {"CapNone", "FpsCap", 0, "cap none"},
      {"Cap60", "FpsCap", 60, "cap 60"},
  };
  for (const Panel& where : kPlaces) {
    SCOPED_TRACE(where.scene);
    PlayDrive d({}, 1, nullptr);
    openPanel(d, where);
    const std::string p = where.path + "/";
    // What a fresh store shows: a window, vsync, 60 frames a second.
    EXPECT_TRUE(lit(d, p + "Windowed"));
    EXPECT_FALSE(lit(d, p + "FullScreen"));
    EXPECT_TRUE(lit(d, p + "VSync"));
    EXPECT_TRUE(lit(d, p + "Cap60"));
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.button) + " " + r.traced);
      d.press(p + r.button);
      EXPECT_EQ(d.e.store().getInt(r.key), r.stored);
      EXPECT_EQ(d.lastTraced("window"), r.traced);
      const engine::WindowMode& mode = d.e.device().window();
      auto storedOr = [&](const char* key, int fallback) {
        return d.e.store().hasKey(key) ? d.e.store().getInt(key) : fallback;
      };
      EXPECT_EQ(mode.fullScreen, storedOr("FullScreen", 0) == 1);
      EXPECT_EQ(mode.vsync, storedOr("VSync", 1) == 1);
      EXPECT_EQ(mode.frameCap, storedOr("FpsCap", 60));
      // Exactly the choice in use is lit.
      EXPECT_EQ(lit(d, p + "FullScreen"), mode.fullScreen);
      EXPECT_EQ(lit(d, p + "Windowed"), !mode.fullScreen);
      EXPECT_EQ(lit(d, p + "VSync"), mode.vsync);
      const char* caps[] = {"Cap30", "Cap60", "CapDisplay", "CapNone"};
      for (size_t i = 0; i < 4; ++i) EXPECT_EQ(lit(d, p + caps[i]), game::WindowSettings::kCaps[i] == mode.frameCap);
    }
    // The display cap is the display's rate (the headless display's 60), none is none.
    d.press(p + "CapDisplay");
    EXPECT_EQ(d.e.device().frameCapFps(), d.e.device().displayRate());
    d.press(p + "CapNone");
    EXPECT_EQ(d.e.device().frameCapFps(), 0);
  }
}

TEST(WindowOptions, TheResolutionStepsThroughTheDisplaysSizesAndStopsAtEitherEnd) {
  for (const Panel& where : kPlaces) {
    SCOPED_TRACE(where.scene);
    PlayDrive d({}, 1, nullptr);
    openPanel(d, where);
    const std::string p = where.path + "/";
    const std::vector<engine::DisplayMode> modes = d.e.device().displayModes();  // largest first
    ASSERT_GE(modes.size(), 3u);
    auto shown = [&] { return d.find(p + "Resolution")->get<engine::UiText>()->text; };
    auto stored = [&] {
      return std::to_string(d.e.store().getInt("Resx")) + "x" + std::to_string(d.e.store().getInt("Resy"));
    };
    // Down to the smallest, one size a press, then no further.
    for (int press = 0; press < static_cast<int>(modes.size()) + 1; ++press) d.press(p + "ResolutionDown");
    const engine::DisplayMode& smallest = modes.back();
    EXPECT_EQ(stored(), std::to_string(smallest.width) + "x" + std::to_string(smallest.height));
    EXPECT_EQ(shown(), std::to_string(smallest.width) + " x " + std::to_string(smallest.height));
    EXPECT_EQ(d.e.device().window().width, smallest.width);
    EXPECT_EQ(d.e.device().width(), smallest.width);  // headless the screen takes it as a phone's would
    // Up again through every size in turn, each traced, to the largest.
    for (size_t i = modes.size() - 1; i-- > 0;) {
      d.press(p + "ResolutionUp");
      const std::string size = std::to_string(modes[i].width) + "x" + std::to_string(modes[i].height);
      EXPECT_EQ(stored(), size);
      EXPECT_EQ(d.lastTraced("window"), "resolution " + size);
    }
    const size_t traces = d.traced("window", "resolution").size();
    d.press(p + "ResolutionUp");
    EXPECT_EQ(d.traced("window", "resolution").size(), traces) << "past the largest";
    EXPECT_EQ(stored(), std::to_string(modes[0].width) + "x" + std::to_string(modes[0].height));
  }
}

TEST(WindowOptions, F11FlipsFullScreenInEverySceneAndTheOpenPanelFollows) {
  for (const Panel& where : kPlaces) {
    SCOPED_TRACE(where.scene);
    PlayDrive d({}, 1, nullptr);
    openPanel(d, where);
    for (int flip : {1, 0, 1}) {
      d.run(5, "0 key down f11\n1 key up f11\n");
      EXPECT_EQ(d.e.store().getInt("FullScreen"), flip);
      EXPECT_EQ(d.e.device().window().fullScreen, flip == 1);
      EXPECT_EQ(d.lastTraced("window"), flip ? "fullscreen" : "windowed");
      EXPECT_EQ(lit(d, where.path + "/FullScreen"), flip == 1);
    }
  }
  // Before any menu: the splash takes it too.
  PlayDrive d({}, 1, "Splash");
  d.run(5, "0 key down f11\n1 key up f11\n");
  EXPECT_EQ(d.traced("window"), std::vector<std::string>{"fullscreen"});
}

TEST(WindowOptions, TheStoredChoicesReachTheDeviceOnTheNextStart) {
  testing_support::TempDir dir;
  const engine::WindowMode chosen{true, false, 30, 1600, 900};
  {
    engine::Engine first({1, dir.path()});
    game::registerScenes(first);
    auto& w = game::WindowSettings::of(first);
    w.setFullScreen(true);
    w.setVsync(false);
    w.setFrameCap(30);
    first.store().setInt("Resx", 1600);
    first.store().setInt("Resy", 900);
  }
  engine::Engine next({1, dir.path()});
  EXPECT_EQ(next.device().window(), engine::WindowMode{}) << "nothing before the game's scenes are registered";
  game::registerScenes(next);
  EXPECT_EQ(next.device().window(), chosen);
  // A value no option writes is not taken.
  next.store().setInt("FpsCap", 45);
  engine::Engine third({1, dir.path()});
  game::registerScenes(third);
  EXPECT_EQ(third.device().window().frameCap, 60);
}

TEST(FocusPause, LosingTheFocusMidDriveOpensThePauseMenuAndHoldsTheSound) {
  PlayDrive d({{"Mute", 0}});
  d.run(90, "0 key down up\n");
  auto paused = [&] { return d.find("Canvas/PauseMenu")->activeSelf(); };
  ASSERT_FALSE(paused());
  d.run(5, "0 focus 0\n");
  EXPECT_TRUE(paused());
  EXPECT_EQ(d.traced("pause"), std::vector<std::string>{"shown"});
  EXPECT_EQ(d.e.clock().timeScale(), 0.f);
  EXPECT_TRUE(engine::AudioSystem::of(d.e).paused());
  // Coming back leaves it paused, and losing the focus again while paused keeps it open.
  d.run(5, "0 focus 1\n2 focus 0\n3 focus 1\n");
  EXPECT_TRUE(paused());
  EXPECT_EQ(d.traced("pause"), std::vector<std::string>{"shown"});
  // The player goes on when they choose to.
  d.press("Canvas/PauseMenu/Resume", 5 * 60);
  EXPECT_FALSE(paused());
  EXPECT_EQ(d.e.clock().timeScale(), 1.f);
  EXPECT_FALSE(engine::AudioSystem::of(d.e).paused());
}

TEST(FocusPause, TheGarageCarriesOnWhenTheFocusGoesAndComesBack) {
  PlayDrive d({}, 1, "MainMenu");
  d.run(60, "0 focus 0\n30 focus 1\n");
  EXPECT_EQ(d.traced("pause"), std::vector<std::string>{});
  EXPECT_EQ(d.e.clock().timeScale(), 1.f);
  if (engine::SceneObject* notice = d.find("PrivacyNotice"); notice && notice->activeInHierarchy())
    d.press("PrivacyNotice/Close");
  d.press("OptionsButton");
  EXPECT_TRUE(d.find("OptionsPanel")->activeInHierarchy());
}

// The screenshot key in a headless run of the game: there is no picture to take, and the
// player is told so.
TEST(WindowOptions, TheScreenshotKeyHeadlessSaysThereIsNoWindow) {
  testing_support::TempDir dir;
  dir.write("keys.txt", "30 key down f12\n31 key up f12\n60 key down print\n61 key up print\n");
  auto r = testing_support::runKorvanta(
      {"--headless", "--frames", "90", "--data-dir", dir.file("data"), "--input", dir.file("keys.txt"), "--trace"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  size_t told = 0;
  for (size_t at = r.err.find(" screenshot failed no window\n"); at != std::string::npos;
       at = r.err.find(" screenshot failed no window\n", at + 1))
    ++told;
  EXPECT_EQ(told, 2u) << r.err;
}

}  // namespace
