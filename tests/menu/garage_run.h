#pragma once
// The assembled game, headless, in this process: the shipped scenes and settings, the
// headless backend, a 1280x720 screen, and an input script of taps built from where the
// named buttons are on screen. The trace is kept, so tests read what a player sees.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/runner/runner.h"
#include "engine/core/engine.h"
#include "engine/input/input_script.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/menu/MenuEngine.h"
#include "platform/headless/headless_platform.h"
#include "support/run_binary.h"

namespace garage_run {

class GarageRun : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 60;

  std::unique_ptr<testing_support::TempDir> dir = std::make_unique<testing_support::TempDir>();
  app::Options options;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<platform::HeadlessPlatform> backend;
  std::string trace;
  std::string script;  // taps queued for the next run()
  uint64_t frame = 0;

  GarageRun() { TearDownRun(); }
  ~GarageRun() override {
    backend.reset();
    engine.reset();
    engine::Log::reset();
  }
  // Back to a fresh install and no game, for the next case of a table.
  void TearDownRun() {
    backend.reset();
    engine.reset();
    dir = std::make_unique<testing_support::TempDir>();
    options = app::Options{};
    options.headless = true;
    options.dataDir = dir->path();
    options.scene = "MainMenu";
    options.device.screenWidth = 1280;
    options.device.screenHeight = 720;
    trace.clear();
    script.clear();
    frame = 0;
  }

  void set(const std::string& key, int v) {
    app::StoredSet s;
    s.key = key;
    s.type = 'i';
    s.value = std::to_string(v);
    s.i = v;
    options.sets.push_back(s);
  }
  void set(const std::string& key, float v) {
    app::StoredSet s;
    s.key = key;
    s.type = 'f';
    s.value = std::to_string(v);
    s.f = v;
    options.sets.push_back(s);
  }
  // A player who has been here before: the notice answered, paint and resolution chosen.
  void returningPlayer() {
    set("Car0", 1);
    set("Colored", 1);
    set("Resx", 1280);
    set("Resy", 720);
  }

  // Builds the game and runs its first frames (the camera glides in meanwhile).
  void start(int frames = 90) {
    std::string error;
    engine = app::makeGameEngine(options, error);
    ASSERT_TRUE(engine) << error;
    engine->setTraceSink([this](const std::string& line) { trace += line + "\n"; });
    engine::Log::setConsole(false);
    backend = std::make_unique<platform::HeadlessPlatform>(*engine);
    run(frames);
  }

  // Runs the queued taps (frames counted from now) and then up to `frames` frames.
  void run(int frames) {
    engine::InputScript s;
    std::string error;
    ASSERT_TRUE(s.parse(script, kDt, &error)) << error << "\n" << script;
    script.clear();
    for (int i = 0; i < frames; ++i) {
      engine->input().beginFrame();
      s.apply(static_cast<uint64_t>(i), engine->input(), [](bool) {});
      engine->runFrame(kDt);
      ++frame;
    }
  }

  // A tap at a screen point: down, and up two frames later, `at` frames from now.
  void tapAt(engine::vec2 p, int at) {
    const std::string xy = std::to_string(p.x) + " " + std::to_string(p.y);
    script += std::to_string(at) + " touch down 1 " + xy + "\n" + std::to_string(at + 2) + " touch up 1 " + xy + "\n";
  }
  // An object by name, or "Parent/Child/..." from a named parent.
  engine::SceneObject* object(const std::string& path) {
    const size_t slash = path.find('/');
    engine::SceneObject* o = engine->find(path.substr(0, slash), true);
    if (o && slash != std::string::npos) o = o->findChild(path.substr(slash + 1));
    return o;
  }
  engine::vec2 centerOf(const std::string& name) {
    engine::SceneObject* o = object(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? engine::uiLayoutOf(*o).bounds().center() : engine::vec2(-1.f);
  }
  // Taps each named element where it is on screen now, 20 frames apart, and lets them act.
  void taps(const std::vector<std::string>& names, int settle = 20) {
    int at = 0;
    for (const auto& n : names) {
      tapAt(centerOf(n), at);
      at += 20;
    }
    run(at + settle);
  }
  void tap(const std::string& name) { taps({name}); }
  void tapPoint(engine::vec2 p) {
    tapAt(p, 0);
    run(20);
  }
  // Where a point of the 3D world is on screen.
  engine::vec2 screenOf(engine::vec3 world) {
    auto* cam = engine::Camera::main(*engine);
    if (!cam) return engine::vec2(-1.f);
    engine::vec3 v = cam->worldToViewportPoint(world);
    return {v.x * static_cast<float>(engine->device().width()), v.y * static_cast<float>(engine->device().height())};
  }

  engine::Store& store() { return engine->store(); }
  game::MenuEngine& menu() { return *engine->findFirst<game::MenuEngine>(); }
  bool shown(const std::string& name) {
    engine::SceneObject* o = object(name);
    return o && o->activeInHierarchy();
  }
  std::string textOf(const std::string& name) {
    engine::SceneObject* o = object(name);
    auto* t = o ? o->getInChildren<engine::UiText>(true) : nullptr;
    return t ? t->text : "<none>";
  }
  bool traced(const std::string& text) const { return trace.find(text) != std::string::npos; }
  std::string sceneName() const { return engine->loadedScene() ? engine->loadedScene()->name() : ""; }
};

}  // namespace garage_run
