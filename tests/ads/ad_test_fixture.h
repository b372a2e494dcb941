#pragma once
// A headless engine set up the way the ad layer runs: settings registered, short request
// time-outs so slow or dead servers end quickly, a data folder of its own, and every log
// line captured. Also used by the cross-promotion tests.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/settings.h"
#include "engine/log/log.h"
#include "game/adbase/AdPolicyHooks.h"
#include "game/adbase/AdSettings.h"
#include "game/adbase/AddIds.h"
#include "support/wait.h"

namespace ad_test {

// Log::reset() drops every sink, so it must run before the capture is made and after it goes.
struct LogReset {
  LogReset() {
    engine::Log::reset();
    engine::Log::setConsole(false);
  }
  ~LogReset() { engine::Log::reset(); }
};

inline std::string freshTempDir(const std::string& tag) {
  std::random_device rd;
  auto dir = std::filesystem::temp_directory_path() /
             ("korvanta-" + tag + "-" + std::to_string(rd()) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

struct AdWorld {
  LogReset logReset;
  engine::LogCapture log;
  std::string dataDir;
  std::unique_ptr<engine::Engine> e;

  explicit AdWorld(bool withDataDir = true, const std::string& settingsJson = "") {
    if (withDataDir) dataDir = freshTempDir("ads");
    e = std::make_unique<engine::Engine>(engine::EngineConfig{1, dataDir});
    auto& s = e->settings();
    game::registerAdSettings(s);
    s.set("ads.http.connectTimeoutMs", 1000);
    s.set("ads.http.totalTimeoutMs", 2000);
    s.set("ads.http.lowSpeedTimeoutMs", 1000);
    if (!settingsJson.empty()) {
      EXPECT_TRUE(s.loadOverrides(settingsJson));
    }
    game::AddIds::Load(s, dataDir);
  }
  ~AdWorld() {
    e.reset();
    if (!dataDir.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(dataDir, ec);
    }
  }

  // Builds an object outside the scene so its fields are set before it goes live, the
  // way scene data arrives; configure gets the new behaviour.
  template <class T>
  T& spawn(const std::string& name, const std::function<void(T&)>& configure = {}) {
    auto obj = engine::SceneObject::make(name);
    T& b = obj->add<T>();
    if (configure) configure(b);
    e->persistentScene().adopt(std::move(obj));
    return b;
  }

  void frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) e->runFrame(dt);
  }
  void seconds(double s, double dt = 1.0 / 60) { frames(static_cast<int>(s / dt + 0.5), dt); }

  // Runs frames until pred holds; requests finish on a worker thread in wall time, so
  // frames are paced a little. False when the bound is reached first.
  bool pumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds bound = std::chrono::seconds(15)) {
    return test_support::waitUntil(pred, bound, std::chrono::milliseconds(2), [this] { e->runFrame(1.0 / 60); });
  }

  bool logged(const std::string& text) const { return log.contains(text); }
  size_t countLines(const std::string& text) const {
    size_t n = 0;
    for (const auto& l : log.lines())
      if (l.text.find(text) != std::string::npos) ++n;
    return n;
  }
};

// A stand-in for the placement policy: records what the ad layer asks of it.
class FakePolicy : public engine::Behaviour, public game::AdPolicyHooks {
 public:
  std::vector<std::string> calls;
  std::vector<double> callTimes;  // game time of each call
  bool inhouseDisabled = false;
  bool unregisterOnDestroy = true;

  void onCreated() override { game::AdPolicyHooks::Register(*this, *this); }
  void onDestroyed() override {
    if (unregisterOnDestroy) game::AdPolicyHooks::Unregister(*this);
  }
  void ShowBanner() override { note("ShowBanner"); }
  void ShowNativeAd() override { note("ShowNativeAd"); }
  void ShowAppOpenAd() override { note("ShowAppOpenAd"); }
  bool InhouseDisabled() override { return inhouseDisabled; }

 private:
  void note(const std::string& what) {
    calls.push_back(what);
    callTimes.push_back(clock().time());
  }
};

class FakeLoader : public engine::Behaviour, public game::AdLoaderHooks {
 public:
  int loads = 0;
  void onCreated() override { game::AdLoaderHooks::Register(*this, *this); }
  void onDestroyed() override { game::AdLoaderHooks::Unregister(*this); }
  void LoadAds() override { ++loads; }
};

}  // namespace ad_test
