// The assembled game in a window (SDL's offscreen video driver, in this process) with SDL's
// "disk" audio driver: what the real sound device is handed, through the device's own
// callback thread and the mixer at the device's pace, over a drive with the throttle held
// into a crash and on to the crash screen. Nothing at full scale, no dropouts, a loud
// impact, and the engine idling on the crash screen at the car's firing frequency.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/runner/game_loop.h"
#include "app/runner/runner.h"
#include "engine/audio/engine_synth.h"
#include "engine/core/engine.h"
#include "game/scenes/CarSounds.h"
#include "game/scenes/WorldData.h"
#include "platform/audio/master_limiter.h"
#include "support/run_binary.h"
#include "support/scoped_env.h"

namespace platform_test {
namespace {

// 32-bit float stereo as the disk driver writes it (the format the device was opened with).
std::vector<float> readCapture(const std::string& path) {
  std::vector<float> s;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    float buf[4096];
    for (size_t n; (n = std::fread(buf, sizeof(float), 4096, f)) > 0;) s.insert(s.end(), buf, buf + n);
    std::fclose(f);
  }
  s.resize(s.size() - s.size() % 2);
  return s;
}

TEST(WindowedSound, TheDeviceHearsTheDriveTheCrashAndTheIdlingEngineWithoutClippingOrDropouts) {
  testing_support::TempDir dir;
  testing_support::ScopedEnv env;
  env.set("SDL_VIDEODRIVER", "offscreen");
  env.set("SDL_AUDIODRIVER", "disk");
  env.set("SDL_DISKAUDIOFILE", dir.file("capture.raw"));
  env.set("KORVANTA_VSYNC", "0");
  env.set("KORVANTA_FIXED_STEP", "1");
  env.set("KORVANTA_OPEN_LINKS", "0");
  dir.write("input.txt", "0 key down up\n");
  dir.write("settings.json", R"({"quality.level": 0})");  // the sound is the same at every level

  std::vector<std::string> trace;
  app::Options o;
  o.dataDir = dir.file("data");
  o.frames = 1800;  // the crash comes within twenty seconds; the rest is the crash screen
  o.inputFile = dir.file("input.txt");
  o.scene = "PlayScene";
  o.settingsFile = dir.file("settings.json");
  const int rc = app::runGame(o, [&](const app::Options& run, std::string& error) {
    auto e = app::makeGameEngine(run, error);
    if (e) e->setTraceSink([&trace](const std::string& line) { trace.push_back(line); });
    return e;
  });
  ASSERT_EQ(rc, 0);
  auto traced = [&](const std::string& text) {
    return std::count_if(trace.begin(), trace.end(),
                         [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  int rate = 0;
  for (const std::string& l : trace)
    if (const size_t at = l.find("audio: disk at "); at != std::string::npos) rate = std::stoi(l.substr(at + 15));
  ASSERT_GT(rate, 0) << "the disk driver did not open";
  ASSERT_EQ(traced(" crash shown"), 1);

  const std::vector<float> s = readCapture(dir.file("capture.raw"));
  const size_t frames = s.size() / 2;
  ASSERT_GT(frames, static_cast<size_t>(20 * rate)) << "the capture is shorter than the drive";
  float peak = 0.f;
  for (float x : s) peak = std::max(peak, std::fabs(x));
  EXPECT_LE(peak, platform::MasterLimiter::kCeiling);
  EXPECT_GT(peak, 0.5f) << "the crash was not loud";

  // No dropouts: from the first sound to the end, never 5 ms of exact silence.
  size_t first = 0;
  while (first < frames && s[2 * first] == 0.f && s[2 * first + 1] == 0.f) ++first;
  size_t run = 0, longest = 0;
  for (size_t i = first; i < frames; ++i) {
    run = s[2 * i] == 0.f && s[2 * i + 1] == 0.f ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_LT(longest, static_cast<size_t>(rate / 200)) << "a dropout of " << 1000.0 * longest / rate << " ms";

  // The last second is the crash screen: the engine ticking over at its idle.
  std::vector<float> tail;
  for (size_t i = frames - static_cast<size_t>(rate); i < frames; ++i) tail.push_back(s[2 * i]);
  double sum = 0.0;
  for (float x : tail) sum += static_cast<double>(x) * x;
  EXPECT_GT(std::sqrt(sum / static_cast<double>(tail.size())), 0.003) << "the crash screen is silent";
  const game::CarData& car = game::WorldData::get().cars[0];
  const float idle = engine::synth::firingHz(game::play::engineVoiceFor(car).cylinders, car.rpmMin);
  EXPECT_NEAR(engine::synth::dominantHz(tail, rate, 15.f, 400.f), idle, idle * 0.05f + 1.f);
}

}  // namespace
}  // namespace platform_test
