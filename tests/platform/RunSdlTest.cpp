// The windowed run as the runner calls it, with SDL's offscreen video and dummy audio:
// frames, scripted input, screenshots, the fixed step, and what happens when a part of
// the machine is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "app/runner/game_loop.h"
#include "demo_scene.h"
#include "engine/image/image_decode.h"
#include "engine/log/log.h"
#include "support/run_binary.h"
#include "support/scoped_env.h"

namespace platform_test {
namespace {

using testing_support::TempDir;

using Env = testing_support::ScopedEnv;

// The windowed run through the game's loop, with an engine of the test's own.
int runSdl(double dt, const std::function<std::unique_ptr<engine::Engine>(std::string&)>& makeEngine, bool fullScreen,
           std::optional<uint64_t> frames, const std::string& inputFile) {
  app::Options o;
  o.dt = dt;
  o.fullScreen = fullScreen;
  o.frames = frames;
  o.inputFile = inputFile;
  return app::runGame(o, [&](const app::Options&, std::string& error) { return makeEngine(error); });
}

struct Png {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  size_t distinctColours() const {
    std::set<uint32_t> s;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) s.insert(rgba[i] | rgba[i + 1] << 8 | rgba[i + 2] << 16);
    return s.size();
  }
};

Png loadPng(const std::string& path) {
  Png p;
  if (auto img = engine::loadImageFile(path)) {
    p.w = img->width;
    p.h = img->height;
    p.rgba = std::move(img->rgba);
  }
  return p;
}

class RunSdl : public ::testing::Test {
 protected:
  void SetUp() override {
    env.set("SDL_VIDEODRIVER", "offscreen");
    env.set("SDL_AUDIODRIVER", "dummy");
    env.set("KORVANTA_VSYNC", "0");
  }
  Env env;
  TempDir dir;
};

// Counts frames and notes the frames an escape press was seen and the game time.
class Watcher : public engine::Behaviour {
 public:
  std::vector<uint64_t>* escapes = nullptr;
  int* frames = nullptr;
  double* time = nullptr;
  void onFrame() override {
    ++*frames;
    *time = clock().time();
    if (input().keyDown("escape")) escapes->push_back(clock().frame());
  }
};

TEST_F(RunSdl, DrawsTheFramesAndSavesTheScreenshotsAsked) {
  // KORVANTA_TEST_SHOTS=<folder> keeps the pictures, to look at them.
  const char* keep = std::getenv("KORVANTA_TEST_SHOTS");
  const std::string shots = keep ? keep : dir.path();
  env.set("KORVANTA_SCREENSHOT_DIR", shots);
  env.set("KORVANTA_SCREENSHOT_FRAMES", "1,8");
  env.set("KORVANTA_SCREENSHOT_AT", "0.1=" + shots + "/timed.png");
  env.set("KORVANTA_FIXED_STEP", "1");  // so 0.1 s is reached at frame 5 of 10
  const int rc = runSdl(
      1.0 / 60, [](std::string&) { return makeDemoEngine(); }, false, 10, "");
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(loadPng(shots + "/timed.png").w, 1280);
  for (const char* name : {"frame-000001.png", "frame-000008.png"}) {
    const Png p = loadPng(shots + "/" + name);
    ASSERT_EQ(p.w, 1280) << name;
    ASSERT_EQ(p.h, 720) << name;
    EXPECT_GT(p.distinctColours(), 200u) << name;  // sky, road, buildings, fog, text: far from uniform
  }
  EXPECT_TRUE(loadPng(shots + "/frame-000000.png").rgba.empty());
}

TEST_F(RunSdl, ReplaysTheInputScriptAndStopsAtItsQuit) {
  dir.write("input.txt", "3 key down escape\n4 key up escape\n6 quit\n");
  std::vector<uint64_t> escapes;
  int frames = 0;
  double time = 0.0;
  env.set("KORVANTA_FIXED_STEP", "1");
  const int rc = runSdl(
      0.02,
      [&](std::string&) {
        auto e = std::make_unique<engine::Engine>();
        Watcher& w = e->create("watcher").add<Watcher>();
        w.escapes = &escapes;
        w.frames = &frames;
        w.time = &time;
        return e;
      },
      false, 100, dir.file("input.txt"));
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(frames, 6);  // frames 0..5; the quit comes before frame 6
  EXPECT_EQ(escapes, std::vector<uint64_t>{3});
  EXPECT_NEAR(time, 6 * 0.02, 1e-6);  // the fixed step, not the measured time
}

TEST_F(RunSdl, BadOptionsEndWithCodeTwoAndAMessage) {
  testing::internal::CaptureStderr();
  int rc = runSdl(
      1.0 / 60,
      [](std::string& error) {
        error = "--scene: no scene named 'Nowhere' in the build";
        return std::unique_ptr<engine::Engine>();
      },
      false, 5, "");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(rc, 2);
  EXPECT_NE(err.find("Nowhere"), std::string::npos) << err;

  testing::internal::CaptureStderr();
  rc = runSdl(
      1.0 / 60, [](std::string&) { return makeDemoEngine(); }, false, 5, dir.file("missing.txt"));
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(rc, 2);
  EXPECT_NE(err.find("missing.txt"), std::string::npos) << err;

  env.set("KORVANTA_SCREENSHOT_FRAMES", "3,x");
  env.set("KORVANTA_SCREENSHOT_DIR", dir.path());
  testing::internal::CaptureStderr();
  rc = runSdl(
      1.0 / 60, [](std::string&) { return makeDemoEngine(); }, false, 5, "");
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(rc, 2);
  EXPECT_NE(err.find("KORVANTA_SCREENSHOT_FRAMES"), std::string::npos) << err;
}

TEST_F(RunSdl, WithoutASoundDeviceTheGameGoesOnSilently) {
  env.set("SDL_AUDIODRIVER", "no-such-driver");
  engine::LogCapture log;
  int frames = 0;
  double time = 0.0;
  std::vector<uint64_t> escapes;
  const int rc = runSdl(
      1.0 / 60,
      [&](std::string&) {
        auto e = makeDemoEngine();
        Watcher& w = e->create("watcher").add<Watcher>();
        w.escapes = &escapes;
        w.frames = &frames;
        w.time = &time;
        return e;
      },
      false, 8, "");
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(frames, 8);
  EXPECT_TRUE(log.contains("playing silently"));
}

// Asks for a resolution at one frame, as the game does on its first run.
class ResolutionAsker : public engine::Behaviour {
 public:
  int atFrame = 2;
  void onFrame() override {
    if (clock().frame() == static_cast<uint64_t>(atFrame)) engine().device().setResolution(800, 450, true);
  }
};

TEST_F(RunSdl, TheWindowTakesTheResolutionTheGameAsksFor) {
  env.set("KORVANTA_SCREENSHOT_DIR", dir.path());
  env.set("KORVANTA_SCREENSHOT_FRAMES", "1,6");
  int width = 0, height = 0;
  class Size : public engine::Behaviour {
   public:
    int *w = nullptr, *h = nullptr;
    void onFrame() override {
      *w = engine().device().width();
      *h = engine().device().height();
    }
  };
  const int rc = runSdl(
      1.0 / 60,
      [&](std::string&) {
        auto e = makeDemoEngine();
        e->create("asker").add<ResolutionAsker>();
        Size& s = e->create("size").add<Size>();
        s.w = &width;
        s.h = &height;
        return e;
      },
      false, 8, "");
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(loadPng(dir.file("frame-000001.png")).w, 1280);
  const Png after = loadPng(dir.file("frame-000006.png"));
  EXPECT_EQ(after.w, 800);
  EXPECT_EQ(after.h, 450);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 450);
}

// The real game binary in a window, as a player starts it (with the offscreen driver).
TEST_F(RunSdl, TheGameRunsWindowedAndTakesPictures) {
  env.set("KORVANTA_SCREENSHOT_DIR", dir.path());
  env.set("KORVANTA_SCREENSHOT_FRAMES", "20");
  env.set("KORVANTA_OPEN_LINKS", "0");
  const auto r = testing_support::runKorvanta({"--frames", "30", "--data-dir", dir.file("data")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const Png p = loadPng(dir.file("frame-000020.png"));
  EXPECT_EQ(p.w, 1280);
  EXPECT_EQ(p.h, 720);
}

}  // namespace
}  // namespace platform_test
