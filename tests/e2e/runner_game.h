#pragma once
// The shipped game built the way `korvanta --headless` builds it (app::makeGameEngine with
// its options), run in this process at a fixed step: input comes as input-script lines
// whose frame numbers count from the moment they are handed over, and the trace is kept.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/runner/runner.h"
#include "engine/core/engine.h"
#include "engine/input/input_script.h"
#include "engine/log/log.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_layout.h"
#include "platform/headless/headless_platform.h"

namespace runner_test {

struct GameStart {
  std::string dataDir;
  std::string scene = "PlayScene";  // "": the whole game from its splash
  uint64_t seed = 3;
  bool autopilot = false;
  std::vector<app::StoredSet> sets;  // as --set would give them
};

class RunnerGame {
 public:
  // beforeFirstFrame: store changes made after the game is built and before it runs.
  explicit RunnerGame(GameStart start, const std::function<void(engine::Engine&)>& beforeFirstFrame = {}) {
    engine::Log::setConsole(false);
    app::Options o;
    o.headless = true;
    o.seed = start.seed;
    o.dataDir = std::move(start.dataDir);
    o.scene = std::move(start.scene);
    o.autopilot = start.autopilot;
    for (app::StoredSet& s : start.sets) {  // as the command line would parse them
      if (s.type == 'i') s.i = std::stoi(s.value);
      if (s.type == 'f') s.f = std::stof(s.value);
    }
    o.sets = std::move(start.sets);
    std::string error;
    e_ = app::makeGameEngine(o, error);
    if (!e_) {
      ADD_FAILURE() << error;
      return;
    }
    e_->setTraceSink([this](const std::string& line) { trace_.push_back(line); });
    backend_ = std::make_unique<platform::HeadlessPlatform>(*e_);
    if (beforeFirstFrame) beforeFirstFrame(*e_);
    run(2);
  }
  ~RunnerGame() {
    backend_.reset();
    e_.reset();
    engine::Log::reset();
  }
  RunnerGame(const RunnerGame&) = delete;
  RunnerGame& operator=(const RunnerGame&) = delete;

  engine::Engine& e() { return *e_; }

  // Runs n frames with script lines whose frames count from now.
  void run(int frames, const std::string& script = "") {
    engine::InputScript s;
    if (!parse(script, s)) return;
    for (int i = 0; i < frames; ++i) frame(s, static_cast<uint64_t>(i));
  }
  // Runs with the script until a trace line ends in " <word> <text>"; false after maxFrames.
  bool until(const std::string& event, int maxFrames, const std::string& script = "") {
    engine::InputScript s;
    if (!parse(script, s)) return false;
    const size_t from = trace_.size();
    for (int i = 0; i < maxFrames; ++i) {
      frame(s, static_cast<uint64_t>(i));
      if (count(event, from)) return true;
    }
    return false;
  }

  // Trace lines ending in " <word> <text>" since line `from`.
  int count(const std::string& event, size_t from = 0) const {
    int n = 0;
    for (size_t k = from; k < trace_.size(); ++k) n += trace_[k].ends_with(" " + event);
    return n;
  }
  // Trace lines of the word, whatever their text.
  int countWord(const std::string& word, size_t from = 0) const {
    int n = 0;
    for (size_t k = from; k < trace_.size(); ++k) n += trace_[k].find(" " + word + " ") != std::string::npos;
    return n;
  }
  size_t mark() const { return trace_.size(); }
  std::string traceText(size_t from = 0) const {
    std::string s;
    for (size_t k = from; k < trace_.size(); ++k)
      if (trace_[k].find(" log ") == std::string::npos) s += trace_[k] + "\n";
    return s;
  }

  // "Root" or "Root/child/path", shown or not.
  engine::SceneObject* find(const std::string& path) {
    const size_t slash = path.find('/');
    engine::SceneObject* root = e_->find(path.substr(0, slash), true);
    return root && slash != std::string::npos ? root->findChild(path.substr(slash + 1)) : root;
  }
  bool shown(const std::string& path) {
    engine::SceneObject* o = find(path);
    return o && o->activeInHierarchy();
  }
  std::string text(const std::string& path) {
    engine::SceneObject* o = find(path);
    if (!o || !o->get<engine::UiText>()) {
      ADD_FAILURE() << "no text " << path;
      return "";
    }
    return o->get<engine::UiText>()->text;
  }
  // Script lines of a finger tap at the centre of the UI object as it stands now.
  std::string tap(const std::string& path, int at = 0) {
    engine::SceneObject* o = find(path);
    if (!o) {
      ADD_FAILURE() << path << " is not in the scene";
      return "";
    }
    const engine::vec2 c = engine::uiLayoutOf(*o).bounds().center();
    const std::string xy = std::to_string(static_cast<int>(c.x)) + " " + std::to_string(static_cast<int>(c.y));
    return std::to_string(at) + " touch down 1 " + xy + "\n" + std::to_string(at + 2) + " touch up 1 " + xy + "\n";
  }
  // Script lines pressing and letting go: "key w", "pad a".
  static std::string press(const std::string& what, int at = 0) {
    const size_t sp = what.find(' ');
    const std::string kind = what.substr(0, sp), name = what.substr(sp + 1);
    return std::to_string(at) + " " + kind + " down " + name + "\n" + std::to_string(at + 2) + " " + kind + " up " +
           name + "\n";
  }

 private:
  static bool parse(const std::string& script, engine::InputScript& s) {
    std::string error;
    const bool ok = s.parse(script, 1.0 / 60, &error);
    EXPECT_TRUE(ok) << error << "\n" << script;
    return ok;
  }
  void frame(engine::InputScript& s, uint64_t at) {
    e_->input().beginFrame();
    s.apply(at, e_->input(), [this](bool f) { e_->setFocus(f); });
    e_->runFrame(1.0 / 60);
  }

  std::unique_ptr<engine::Engine> e_;
  std::unique_ptr<platform::HeadlessPlatform> backend_;
  std::vector<std::string> trace_;
};

}  // namespace runner_test
