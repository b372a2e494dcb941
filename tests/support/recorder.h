/*
 * Turns the lifecycle callbacks it overrides into strings, prefix plus event name, appended to a
 * vector the test supplies, so several objects sharing one log show the order of their calls
 * relative to each other.
 */
#pragma once
// A behaviour that writes down every lifecycle call it gets, for order tests.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace testing_support {

class Recorder : public engine::Behaviour {
 public:
  explicit Recorder(std::vector<std::string>* log, std::string prefix = "") : log_(log), prefix_(std::move(prefix)) {}
  void onCreated() override { note("created"); }
  void onEnabled() override { note("enabled"); }
  void onStart() override { note("start"); }
  void onFrame() override { note("frame"); }
  void onPhysicsStep() override { note("physics"); }
  void onLateFrame() override { note("late"); }
  void onDisabled() override { note("disabled"); }
  void onDestroyed() override { note("destroyed"); }
  void onFocus(bool f) override { note(f ? "focus" : "blur"); }
  void note(const std::string& what) {
    if (log_) log_->push_back(prefix_ + what);
  }

 private:
  // Not owned: the vector must outlive the recorder, since onDestroyed still writes to it. Null
  // turns recording off.
  std::vector<std::string>* log_;
  std::string prefix_;
};

}  // namespace testing_support
