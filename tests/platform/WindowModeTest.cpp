// The assembled game in a window (SDL's offscreen driver, in this process): F11 takes
// the window full screen and back, and the next start opens it as it was left; the
// window losing the focus mid-drive opens the pause menu; the screenshot key writes PNGs
// into the pictures folder that xdg-user-dirs names; and the options' frame cap paces
// the window's loop, counted on a clock of the test's own.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/runner/game_loop.h"
#include "app/runner/runner.h"
#include "demo_scene.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/engine_system.h"
#include "engine/image/image_decode.h"
#include "engine/input/input_script.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/scenes/WindowSettings.h"
#include "platform/sdl/sdl_platform.h"
#include "support/run_binary.h"
#include "support/scoped_env.h"

namespace platform_test {
namespace {

using testing_support::TempDir;

// Sees the end of every frame.
struct FrameProbe : engine::EngineSystem {
  static constexpr engine::SystemOrder kOrder = engine::SystemOrder::Render;
  std::function<void(engine::Engine&)> each;
  void endOfFrame(engine::Engine& e) override {
    if (each) each(e);
  }
};

class WindowMode : public ::testing::Test {
 protected:
  void SetUp() override {
    env.set("SDL_VIDEODRIVER", "offscreen");
    env.set("SDL_AUDIODRIVER", "dummy");
    env.set("KORVANTA_VSYNC", "0");
    env.set("KORVANTA_FIXED_STEP", "1");
    env.set("KORVANTA_OPEN_LINKS", "0");
  }

  // The whole game in the window on the test's data folder; `each` sees every frame's end.
  int play(const std::string& script, uint64_t frames, const std::function<void(engine::Engine&)>& each,
           const std::string& scene = "") {
    dir.write("input.txt", script);
    app::Options o;
    o.dataDir = dir.file("data");
    o.frames = frames;
    o.inputFile = dir.file("input.txt");
    o.scene = scene;
    return app::runGame(o, [&](const app::Options& run, std::string& error) {
      auto e = app::makeGameEngine(run, error);
      if (!e) return e;
      e->setTraceSink([this](const std::string& line) { trace.push_back(line); });
      e->addSystem<FrameProbe>().each = each;
      return e;
    });
  }
  // Trace lines "<frame> <word> <text>" of one word, as "<frame> <text>".
  std::vector<std::string> traced(const std::string& word) const {
    std::vector<std::string> out;
    for (const std::string& l : trace) {
      const size_t a = l.find(' '), b = l.find(' ', a + 1);
      if (l.compare(a + 1, b - a - 1, word) == 0) out.push_back(l.substr(0, a) + " " + l.substr(b + 1));
    }
    return out;
  }
  static bool windowFullScreen() {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    return w && (SDL_GetWindowFlags(w) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
  }

  testing_support::ScopedEnv env;
  TempDir dir;
  std::vector<std::string> trace;
};

TEST_F(WindowMode, F11TakesTheWindowFullScreenAndBackAndTheNextStartOpensAsItWasLeft) {
  struct Seen {
    bool full;
    int w, h;
  };
  std::vector<Seen> seen;
  int desktopW = 0, desktopH = 0;
  auto watch = [&](engine::Engine& e) {
    seen.push_back({windowFullScreen(), e.device().width(), e.device().height()});
    SDL_DisplayMode m;
    if (SDL_GetDesktopDisplayMode(0, &m) == 0) desktopW = m.w, desktopH = m.h;
  };
  ASSERT_EQ(play("20 key down f11\n21 key up f11\n50 key down f11\n51 key up f11\n70 key down f11\n71 key up f11\n", 80,
                 watch),
            0);
  ASSERT_EQ(seen.size(), 80u);
  ASSERT_GT(desktopW, 0);
  for (size_t f = 0; f < seen.size(); ++f) {
    const bool full = (f >= 20 && f < 50) || f >= 70;
    SCOPED_TRACE(f);
    EXPECT_EQ(seen[f].full, full);
    // The picture is the display's size full screen, the window's in a window.
    EXPECT_EQ(seen[f].w, full ? desktopW : 1280);
    EXPECT_EQ(seen[f].h, full ? desktopH : 720);
  }
  EXPECT_EQ(traced("window"), (std::vector<std::string>{"20 fullscreen", "50 windowed", "70 fullscreen"}));

  // Left full screen: the next start is full screen from its first frame, and F11 still
  // brings the window back.
  seen.clear();
  trace.clear();
  ASSERT_EQ(play("10 key down f11\n11 key up f11\n", 20, watch), 0);
  EXPECT_TRUE(seen.front().full);
  EXPECT_EQ(seen.front().w, desktopW);
  EXPECT_FALSE(seen.back().full);
  EXPECT_EQ(seen.back().w, 1280);
}

TEST_F(WindowMode, TheWindowLosingTheFocusMidDriveOpensThePauseMenuAndHoldsTheSound) {
  bool menuShown = false, soundPaused = false;
  float timeScale = 1.f;
  ASSERT_EQ(play(
                "0 key down up\n", 120,
                [&](engine::Engine& e) {
                  if (e.clock().frame() == 60) {
                    // What the desktop sends when another window is clicked.
                    SDL_Event ev{};
                    ev.type = SDL_WINDOWEVENT;
                    ev.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
                    ev.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
                    SDL_PushEvent(&ev);
                  }
                  engine::SceneObject* canvas = e.find("Canvas");
                  engine::SceneObject* menu = canvas ? canvas->findChild("PauseMenu") : nullptr;
                  menuShown = menu && menu->activeSelf();
                  soundPaused = engine::AudioSystem::of(e).paused();
                  timeScale = e.clock().timeScale();
                },
                "PlayScene"),
            0);
  const std::vector<std::string> pauses = traced("pause");
  ASSERT_EQ(pauses.size(), 1u);
  EXPECT_GE(std::stoi(pauses[0]), 60);  // once the event came, not before
  EXPECT_EQ(pauses[0].substr(pauses[0].find(' ') + 1), "shown");
  EXPECT_TRUE(menuShown);
  EXPECT_TRUE(soundPaused);
  EXPECT_EQ(timeScale, 0.f);
}

TEST_F(WindowMode, TheScreenshotKeySavesPngsIntoThePicturesFolderAndSaysSo) {
  env.set("HOME", dir.file("home"));
  env.set("XDG_CONFIG_HOME", dir.file("config"));
  std::filesystem::create_directories(dir.file("config"));
  dir.write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Shots\"\n");
  std::string notice;
  ASSERT_EQ(
      play("20 key down f12\n21 key up f12\n22 key down f12\n23 key up f12\n24 key down print\n25 key up print\n", 40,
           [&](engine::Engine& e) {
             if (e.clock().frame() != 30) return;
             engine::SceneObject* n = e.find("ScreenshotNotice");
             if (n && n->activeInHierarchy())
               if (auto* t = n->getInChildren<engine::UiText>()) notice = t->text;
           }),
      0);
  const std::string folder = dir.file("home/Shots/Korvanta");
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files.size(), 3u) << "one picture a press, none written over another";
  std::vector<std::string> saved;
  for (const std::string& line : traced("screenshot")) saved.push_back(line.substr(line.find("saved ") + 6));
  std::sort(saved.begin(), saved.end());
  EXPECT_EQ(saved, files);
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    EXPECT_EQ(std::filesystem::path(f).filename().string().rfind("korvanta-", 0), 0u);
    auto img = engine::loadImageFile(f);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 1280);
    EXPECT_EQ(img->height, 720);
  }
  EXPECT_EQ(notice.rfind("SCREENSHOT SAVED: ~/Shots/Korvanta/korvanta-", 0), 0u) << notice;
}

// The options' frame cap on the window's loop: frames of 4 ms of (simulated) work, counted
// over half a second of the same clock.
TEST_F(WindowMode, TheFrameCapPacesTheWindowsLoop) {
  struct Case {
    int cap;
    bool uncapped;  // KORVANTA_UNCAPPED=1
    int frames;     // in the half second after the first
  } cases[] = {
      {30, false, 15}, {60, false, 30}, {-1, false, -1},  // -1: the display's rate
      {0, false, 125}, {30, true, 125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cap) + (c.uncapped ? " uncapped" : ""));
    testing_support::ScopedEnv local;
    if (c.uncapped) local.set("KORVANTA_UNCAPPED", "1");
    double now = 100.0;
    platform::SdlOptions so;
    so.clock = [&] { return now; };
    so.sleep = [&](double s) { now += s; };
    std::string error;
    auto platform = platform::SdlPlatform::create(so, error);
    ASSERT_TRUE(platform) << error;
    auto e = makeDemoEngine();
    e->store().setInt("FpsCap", c.cap);
    game::WindowSettings::of(*e);  // as the game's start hands the stored cap over
    std::vector<double> starts;
    e->addSystem<FrameProbe>().each = [&](engine::Engine&) {
      starts.push_back(now);
      now += 0.004;
    };
    ASSERT_TRUE(platform->open(*e, error)) << error;
    const int expected = c.frames >= 0 ? c.frames : e->device().displayRate() / 2;
    engine::InputScript none;
    app::LoopOptions lo;
    lo.frames = 140;
    app::runLoop(*platform, *e, none, lo);
    platform->close(*e);
    int within = 0;
    for (size_t i = 1; i < starts.size(); ++i) within += starts[i] < starts[1] + 0.5 - 1e-9 ? 1 : 0;
    EXPECT_EQ(within, expected);
  }
}

}  // namespace
}  // namespace platform_test
