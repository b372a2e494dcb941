/*
 * Takes the program from its arguments to an exit code. runMain parses and validates the options,
 * then picks runHeadless or runWindowed; both hand runGame the same factory, makeGameEngine, so
 * the two modes differ in platform and not in how the game is set up. runGame calls the factory
 * back once its platform, script and recorder are ready, possibly with a different seed than the
 * command line's. storeAsJson is used after the loop, while the engine still exists.
 */
#include "app/runner/runner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/runner/game_loop.h"
#include "engine/core/engine.h"
#include "engine/core/startup_times.h"
#include "engine/log/log.h"
#include "engine/store/store.h"
#include "game/scenes/GameScenes.h"

#if KORVANTA_HAVE_SDL
#include "platform/sdl/gl_preload.h"
#include "platform/sdl/scoped_env.h"
#endif

namespace app {

// The order here counts. Settings defaults are registered before the overrides file is read, the
// autopilot switch is set after that file, and store values are written before a scene is loaded.
// Scenes must be registered before indexOf can find one by name.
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
  // An indent of -1 keeps the output on one line. The replace handler swaps invalid UTF-8 for
  // U+FFFD; the default handler would throw on it, and --set accepts text of any bytes.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

int runHeadless(const Options& o) {
  // Forces the flag on a copy, since runGame chooses the platform by it and callers may not have
  // set it.
  Options headless = o;
  headless.headless = true;
  return runGame(headless, [](const Options& run, std::string& error) { return makeGameEngine(run, error); });
}

int runWindowed(const Options& o) {
  Options windowed = o;
  windowed.headless = false;
  return runGame(windowed, [](const Options& run, std::string& error) { return makeGameEngine(run, error); });
}

int runMain(int argc, const char* const* argv) {
  // Unset, empty and "0" all leave the timing off. Enabled before the first mark so that "main"
  // can be counted.
  if (const char* times = std::getenv("KORVANTA_STARTUP_TIMES"); times && *times && std::strcmp(times, "0") != 0)
    engine::startup::enable();
  engine::startup::mark("main");
  Options o;
  std::string error;
  // Help skips validation, so "--help --scene nosuch" still prints the usage and returns 0. A
  // parse error comes first, though: an unknown argument next to --help returns 2.
  if (!parseOptions(argc, argv, o, error) || (!o.help && !validateOptions(o, error))) {
    std::cerr << "korvanta: " << error << "\n";
    return 2;
  }
  if (o.help) {
    std::cout << usage();
    return 0;
  }
#if KORVANTA_HAVE_SDL
  // The window's GL driver loads while the store, the engine and SDL start.
  if (!o.headless && platform::envFlag("KORVANTA_GL_PRELOAD", true)) platform::preloadGlDriver();
#endif
  return o.headless ? runHeadless(o) : runWindowed(o);
}

}  // namespace app
