#include "game/ads/WatchAdController.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "game/ads/AddsCalling.h"

namespace game {

WatchAdController* WatchAdController::Instance(engine::Engine& engine) {
  if (auto* registered = _Instance.get()) return registered;
  return engine.findFirst<WatchAdController>();
}

void WatchAdController::onCreated() {
  if (!_Instance) _Instance = this;
}

void WatchAdController::onStart() {
  AdTimer = ForceAdTime;
  if (auto* panel = TimerPanel.get()) panel->setActive(false);
}

void WatchAdController::onFrame() {
  if (!isActive) return;
  // Game time: the countdown stands still while the game is paused.
  AdTimer -= clock().dt();
  if (auto* text = m_TimerTxt.get()) {
    text->text = "Advertising Will Show in " + std::to_string(std::lround(AdTimer)) + " Seconds";
  }
  if (auto* panel = TimerPanel.get()) {
    const bool warn = AdTimer < 5.f;
    if (panel->activeSelf() != warn) panel->setActive(warn);
  }
  // A skipped opportunity leaves the timer at zero, so the policy is asked again next frame.
  if (AdTimer <= 0.f) {
    if (auto* policy = AddsCalling::Instance()) policy->ShowAds();
  }
}

}  // namespace game
