#pragma once
// Frame time, unscaled time, time scale and the game clock. Game time stops while the
// time scale is 0 (the game's pause); unscaled time runs on.
#include <cstdint>

namespace engine {

class Clock {
 public:
  // Scaled frame time; inside a physics step, the fixed step.
  float dt() const { return inPhysicsStep_ ? fixedDt_ : dt_; }
  float unscaledDt() const { return unscaledDt_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = s < 0.f ? 0.f : s; }
  double time() const { return time_; }          // game seconds since start
  double realTime() const { return realTime_; }  // unscaled seconds since start
  float fixedDt() const { return fixedDt_; }
  void setFixedDt(float s) { fixedDt_ = s > 0.f ? s : fixedDt_; }
  uint64_t frame() const { return framesBegun_ ? framesBegun_ - 1 : 0; }
  uint64_t framesBegun() const { return framesBegun_; }
  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  // Engine internals.
  // Frame numbers count from 0; between frames frame() names the last one run.
  void beginFrame(double unscaledDt) {
    ++framesBegun_;
    unscaledDt_ = static_cast<float>(unscaledDt);
    dt_ = held_ ? 0.f : static_cast<float>(unscaledDt * timeScale_);
    time_ += dt_;
    realTime_ += unscaledDt;
  }
  void setInPhysicsStep(bool on) { inPhysicsStep_ = on; }
  // While held (a full-screen overlay is up), game time stands still whatever the time
  // scale says; the time scale itself is left as the game set it.
  void setHeld(bool held) { held_ = held; }
  bool held() const { return held_; }

 private:
  float dt_ = 0.f;
  float unscaledDt_ = 0.f;
  float timeScale_ = 1.f;
  float fixedDt_ = 0.02f;
  double time_ = 0.0;
  double realTime_ = 0.0;
  uint64_t framesBegun_ = 0;
  int targetFrameRate_ = -1;
  bool inPhysicsStep_ = false;
  bool held_ = false;
};

}  // namespace engine
