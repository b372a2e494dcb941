// Whole-game figures, headless: one frame of the real play scene with its 9 traffic cars,
// an hour of driving, and the start-up to the first main-menu frame. The game is built as
// the runner builds it (settings defaults, build list, a store file in a data folder) but
// with the web services pointed nowhere, so no figure waits on the internet.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/store/store.h"
#include "game/adbase/AdSettings.h"
#include "game/driving/MobileInputs.h"
#include "game/driving/RadioHudControls.h"
#include "game/driving/RoadEngine.h"
#include "game/scenes/GameScenes.h"
#include "platform/headless/headless_platform.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

class TempDataDir {
 public:
  TempDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvanta-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
  }
  ~TempDataDir() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  const std::string& path() const { return dir_; }

 private:
  std::string dir_;
};

double peakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // KB on Linux
}

// The engine as `korvanta --headless` makes it, minus the command line.
std::unique_ptr<engine::Engine> makeGame(const std::string& dataDir, uint64_t seed) {
  engine::Log::setConsole(false);
  engine::EngineConfig config;
  config.seed = seed;
  config.dataDir = dataDir;
  auto e = std::make_unique<engine::Engine>(config);
  game::registerSettingsDefaults(*e);
  // "" is not an http URL, so these requests fail at once instead of going out.
  e->settings().set(game::kPublicIpUrlKey, "");
  e->settings().set(game::kGeoLocationUrlKey, "");
  e->settings().set("radio.stations", nlohmann::json::array());
  game::registerScenes(*e);
  return e;
}

// A drive with the throttle held, paying a diamond to go on after every crash.
class Drive {
 public:
  explicit Drive(uint64_t seed) : e_(makeGame(dir_.path(), seed)), platform_(*e_) {
    e_->store().setInt("Dias", 1 << 30);
    e_->scenes().load("PlayScene");
    e_->runFrame(kDt);  // the scene becomes active and starts
    if (auto* canvas = e_->find("Canvas")) {
      controls_ = canvas->get<game::MobileInputs>();
      hud_ = canvas->get<game::RadioHudControls>();
    }
    if (auto* r = e_->find("RoadEngine")) road_ = r->get<game::RoadEngine>();
    if (controls_) controls_->GasPressed();
    // The road controller brings the traffic in one car a frame.
    for (int i = 0; i < 15; ++i) step();
  }

  bool ok() const { return controls_ && hud_ && road_; }

  void step() {
    e_->input().beginFrame();
    e_->runFrame(kDt);
    ++frames_;
    if (auto* crash = hud_ ? hud_->CrashScreen.get() : nullptr; crash && crash->activeSelf()) {
      hud_->ContinueWithDia();
      ++continues_;
    }
  }

  int trafficShown() const {
    int n = 0;
    for (const auto& car : road_->TrafficCars)
      if (car && car->activeSelf()) ++n;
    return n;
  }
  double pieces() const { return e_->store().getFloat("Driven") / 0.5; }
  uint64_t frames() const { return frames_; }
  uint64_t continues() const { return continues_; }

 private:
  TempDataDir dir_;
  std::unique_ptr<engine::Engine> e_;
  platform::HeadlessPlatform platform_;
  game::MobileInputs* controls_ = nullptr;
  game::RadioHudControls* hud_ = nullptr;
  game::RoadEngine* road_ = nullptr;
  uint64_t frames_ = 0;
  uint64_t continues_ = 0;
};

void BM_PlayFrame9Cars(benchmark::State& state) {
  Drive drive(3);
  if (!drive.ok() || drive.trafficShown() != 9) {
    state.SkipWithError("the play scene did not come up with 9 traffic cars");
    return;
  }
  // Get up to speed first: a standing car costs less than a moving one.
  for (int i = 0; i < 600; ++i) drive.step();
  for (auto _ : state) drive.step();
  state.counters["traffic"] = drive.trafficShown();
  state.counters["continues"] = static_cast<double>(drive.continues());
}
BENCHMARK(BM_PlayFrame9Cars)->Unit(benchmark::kMicrosecond);

// One hour of game time at 60 frames a second, timed once.
void BM_HourOfPlay(benchmark::State& state) {
  constexpr uint64_t kFrames = 60ull * 60 * 60;
  for (auto _ : state) {
    Drive drive(7);
    if (!drive.ok()) {
      state.SkipWithError("the play scene did not come up");
      return;
    }
    auto start = std::chrono::steady_clock::now();
    while (drive.frames() < kFrames) drive.step();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    state.counters["frames_per_s"] = static_cast<double>(drive.frames()) / seconds;
    state.counters["pieces"] = drive.pieces();
    state.counters["continues"] = static_cast<double>(drive.continues());
    state.counters["peak_rss_MB"] = peakRssMb();
  }
}
BENCHMARK(BM_HourOfPlay)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// From engine creation to the end of the first frame with "MainMenu" active. The menu is
// loaded directly: the splash in front of it only waits out its 2.5 s delay.
void startToMenuFrame(benchmark::State& state) {
  TempDataDir dir;
  for (auto _ : state) {
    auto e = makeGame(dir.path(), 1);
    auto platform = std::make_unique<platform::HeadlessPlatform>(*e);
    e->scenes().load("MainMenu");
    int frames = 0;
    do {
      e->runFrame(kDt);
      ++frames;
    } while ((!e->loadedScene() || e->loadedScene()->name() != "MainMenu") && frames < 10);
    if (frames >= 10) {
      state.SkipWithError("MainMenu never became active");
      return;
    }
    state.PauseTiming();  // tearing the engine down is not part of starting
    platform.reset();
    e.reset();
    state.ResumeTiming();
  }
}

// World data and assets are read once a process, so only the first start in a process is
// cold: tools/bench.sh runs this one alone in fresh processes, before anything else ran.
void BM_StartToMenuCold(benchmark::State& state) { startToMenuFrame(state); }
BENCHMARK(BM_StartToMenuCold)->Iterations(1)->Unit(benchmark::kMillisecond);

// Every later start in the same process; it opens the store file the first one created.
void BM_StartToMenuWarm(benchmark::State& state) { startToMenuFrame(state); }
BENCHMARK(BM_StartToMenuWarm)->Unit(benchmark::kMillisecond);

}  // namespace
