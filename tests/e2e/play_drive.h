#pragma once
// The assembled play scene run in this process, headless as the runner runs it: seeded,
// fixed step, input from an input script (the runner's format) and the trace collected.
// Taps are written into the script at the screen centre of the named UI object as it
// stands when the tap is added.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input_script.h"
#include "engine/log/log.h"
#include "engine/store/store.h"
#include "engine/ui/ui_layout.h"
#include "game/scenes/GameScenes.h"
#include "platform/headless/headless_platform.h"

namespace play_test {

struct PlayDrive {
  static constexpr double kDt = 1.0 / 60;
  engine::Engine e;
  std::vector<std::string> trace;
  uint64_t frame = 0;

  // store: values written before the scene loads ("Steering", "Mute", ...).
  explicit PlayDrive(const std::vector<std::pair<std::string, int>>& store = {}, uint64_t seed = 1,
                     const char* scene = "PlayScene")
      : e(config(seed)) {
    engine::Log::setConsole(false);
    game::registerSettingsDefaults(e);
    game::registerScenes(e);
    e.device().setResolution(e.device().facts.screenWidth, e.device().facts.screenHeight, false);
    e.setTraceSink([this](const std::string& line) { trace.push_back(line); });
    for (const auto& [key, value] : store) e.store().setInt(key, value);
    backend_ = std::make_unique<platform::HeadlessPlatform>(e);
    if (scene) e.scenes().load(scene);  // nullptr: the test loads it after its own set-up
  }
  ~PlayDrive() {
    // The trace outlives nothing: a dialog still open traces its close as the engine goes.
    e.setTraceSink(nullptr);
    backend_.reset();
    engine::Log::reset();
  }

  // Runs `frames` frames with the input script lines (frame numbers count from now).
  void run(int frames, const std::string& script = "") {
    std::string shifted;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
      if (line.empty()) continue;
      size_t sp = line.find(' ');
      shifted += std::to_string(frame + std::stoull(line.substr(0, sp))) + line.substr(sp) + "\n";
    }
    engine::InputScript s;
    std::string error;
    ASSERT_TRUE(s.parse(shifted, kDt, &error)) << error;
    for (int i = 0; i < frames; ++i, ++frame) {
      e.input().beginFrame();
      s.apply(frame, e.input(), [&](bool focused) { e.setFocus(focused); });
      e.runFrame(kDt);
      backend_->audio().update(e);  // the frame's sound, as the runner's loop hands it over
    }
  }

  // The headless sound device: listening in on what is played (startCapture).
  platform::HeadlessAudio& audio() { return backend_->headlessAudio(); }

  engine::SceneObject* find(const std::string& path) {
    if (path.find('/') == std::string::npos) return e.find(path, true);
    engine::SceneObject* root = e.find(path.substr(0, path.find('/')), true);
    return root ? root->findChild(path.substr(path.find('/') + 1)) : nullptr;
  }

  // Script lines tapping the named object (an object name or "Root/child/path") at
  // frame `at` of the next run.
  std::string tap(const std::string& name, int at = 0) {
    engine::SceneObject* o = find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? tap(*o, at) : "";
  }
  // The same for an object, at a point of its rectangle given as fractions (0.5 = centre).
  std::string tap(engine::SceneObject& o, int at = 0, engine::vec2 where = engine::vec2(0.5f)) {
    const engine::ScreenRect r = engine::uiLayoutOf(o).bounds();
    const engine::vec2 c = r.min + r.size() * where;
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d touch down 7 %.1f %.1f\n%d touch up 7 %.1f %.1f\n", at, c.x, c.y, at + 2, c.x,
                  c.y);
    return buf;
  }
  // Taps `name` and runs until it has taken effect.
  void press(const std::string& name, int frames = 10) { run(frames, tap(name)); }

  // Trace lines with this word (and text starting with `text`), from frame `since` on.
  std::vector<std::string> traced(const std::string& word, const std::string& text = "", uint64_t since = 0) const {
    std::vector<std::string> out;
    for (const std::string& l : trace) {
      size_t sp = l.find(' ');
      if (std::stoull(l.substr(0, sp)) < since) continue;
      std::string rest = l.substr(sp + 1);
      if (rest.rfind(word + " " + text, 0) == 0 || (text.empty() && rest == word))
        out.push_back(rest.substr(word.size() + 1));
    }
    return out;
  }
  std::string lastTraced(const std::string& word) const {
    auto all = traced(word);
    return all.empty() ? std::string() : all.back();
  }

 private:
  static engine::EngineConfig config(uint64_t seed) {
    engine::EngineConfig c;
    c.seed = seed;
    return c;
  }
  std::unique_ptr<platform::HeadlessPlatform> backend_;
};

}  // namespace play_test
