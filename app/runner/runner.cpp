#include "app/runner/runner.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/input/input_script.h"
#include "engine/log/log.h"
#include "engine/net/web_request.h"
#include "engine/store/store.h"
#include "game/scenes/GameScenes.h"
#include "platform/headless/headless_platform.h"

#if KORVANTA_HAVE_SDL
#include "platform/sdl/sdl_platform.h"
#endif

namespace app {
namespace {

volatile std::sig_atomic_t gStop = 0;
void onSignal(int) { gStop = 1; }

}  // namespace

std::unique_ptr<engine::Engine> makeGameEngine(const Options& o, std::string& error) {
  engine::EngineConfig config;
  config.seed = o.seed;
  config.dataDir = o.dataDir.empty() ? defaultDataDir() : o.dataDir;
  auto e = std::make_unique<engine::Engine>(config);
  if (o.trace) {
    e->setTraceSink([](const std::string& line) {
      std::fputs(line.c_str(), stderr);
      std::fputc('\n', stderr);
    });
    engine::Log::setConsole(false);  // the trace carries every line already
  }
  e->device().facts = o.device;
  e->device().setResolution(o.device.screenWidth, o.device.screenHeight, o.fullScreen);
  game::registerSettingsDefaults(*e);
  if (!o.settingsFile.empty() && !e->settings().loadOverridesFile(o.settingsFile, &error)) return nullptr;
  if (o.autopilot) e->settings().set("play.autopilot", true);
  for (const auto& s : o.sets) {
    if (s.type == 'i')
      e->store().setInt(s.key, s.i);
    else if (s.type == 'f')
      e->store().setFloat(s.key, s.f);
    else
      e->store().setString(s.key, s.value);
  }
  game::registerScenes(*e);
  if (!o.scene.empty()) {
    if (e->scenes().indexOf(o.scene) < 0) {
      error = "--scene: no scene named '" + o.scene + "' in the build";
      return nullptr;
    }
    e->scenes().load(o.scene);
  } else {
    e->scenes().load(0);
  }
  return e;
}

std::string storeAsJson(engine::Engine& e) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [key, v] : e.store().all()) {
    switch (v.type) {
      case engine::StoredType::Int: j[key] = v.i; break;
      case engine::StoredType::Float: j[key] = v.f; break;
      case engine::StoredType::Text: j[key] = v.s; break;
    }
  }
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

int runHeadless(const Options& o) {
  std::string error;
  engine::InputScript script;
  if (!o.inputFile.empty() && !script.load(o.inputFile, o.dt, &error)) {
    std::cerr << "korvanta: " << error << "\n";
    return 2;
  }
  auto e = makeGameEngine(o, error);
  if (!e) {
    std::cerr << "korvanta: " << error << "\n";
    return 2;
  }
  {
    platform::HeadlessPlatform backend(*e);  // gone before the engine it hooks into
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    uint64_t frame = 0;
    while (!gStop && (!o.frames || frame < *o.frames)) {
      e->input().beginFrame();
      bool goOn = script.apply(frame, e->input(), [&](bool focused) { e->setFocus(focused); });
      if (!goOn) break;
      // Downloads started by earlier frames land before this one, whatever the machine.
      if (o.waitDownloads) engine::waitForWebRequests();
      e->runFrame(o.dt);
      ++frame;
    }
    if (o.printStore) std::cout << storeAsJson(*e) << std::endl;
  }
  e.reset();
  engine::shutdownWebRequests();
  return 0;
}

int runWindowed(const Options& o) {
#if KORVANTA_HAVE_SDL
  return platform::runSdl(o.dt, [&](std::string& error) { return makeGameEngine(o, error); }, o.fullScreen,
                          o.frames, o.inputFile);
#else
  (void)o;
  std::cerr << "korvanta: this build has no window backend; run with --headless\n";
  return 1;
#endif
}

int runMain(int argc, const char* const* argv) {
  Options o;
  std::string error;
  if (!parseOptions(argc, argv, o, error) || (!o.help && !validateOptions(o, error))) {
    std::cerr << "korvanta: " << error << "\n";
    return 2;
  }
  if (o.help) {
    std::cout << usage();
    return 0;
  }
  return o.headless ? runHeadless(o) : runWindowed(o);
}

}  // namespace app
