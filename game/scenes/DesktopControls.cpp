#include "game/scenes/DesktopControls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/core/StoreKeys.h"
#include "game/driving/MobileInputs.h"
#include "game/driving/RadioHudControls.h"

namespace game {

float DesktopControls::fullLockSeconds(float sensitivity) {
  const float s = std::clamp(std::isfinite(sensitivity) ? sensitivity : 0.5f, 0.f, 1.f);
  return kSlowestLock + (kFastestLock - kSlowestLock) * s;
}

float DesktopControls::ramp(float steer, int direction, float dt, float sensitivity) {
  const float in = dt / fullLockSeconds(sensitivity);
  const float back = in * kReturnFactor;
  if (direction == 0) return engine::moveToward(steer, 0.f, back);
  const float target = direction < 0 ? -1.f : 1.f;
  // Still turned the other way: back through the centre first, at the return rate.
  if (steer * target < 0.f) return engine::moveToward(steer, 0.f, back);
  return engine::moveToward(steer, target, in);
}

void DesktopControls::onFrame() {
  auto* controls = object().get<MobileInputs>();
  auto* hud = object().get<RadioHudControls>();
  if (!controls) return;
  const engine::Input& in = input();
  auto down = [&](const char* a, const char* b) { return in.keyDown(a) || in.keyDown(b); };
  auto up = [&](const char* a, const char* b) { return in.keyUp(a) || in.keyUp(b); };
  auto held = [&](const char* a, const char* b) { return in.key(a) || in.key(b); };

  if (down("up", "w")) controls->GasPressed();
  if (up("up", "w")) controls->GasReleased();
  if (down("down", "s")) controls->BrakePressed();
  if (up("down", "s")) controls->BrakeReleased();
  if (hud && (in.keyDown("escape") || in.keyDown("p"))) hud->pauseToggle();
  if (hud && in.keyDown("c")) hud->CruiseControl();
  if (in.keyDown("v")) controls->Free();
  // Continue on the crash screen goes through its button, which greys out with no diamonds.
  if (hud && (in.keyDown("return") || in.keyDown("space")))
    if (auto* screen = hud->CrashScreen.get(); screen && screen->activeInHierarchy())
      if (auto* button = hud->CountinueBut.get()) button->press();

  // Steering keys: left wins when both are held, as with the on-screen arrows.
  const int direction = held("left", "a") ? -1 : held("right", "d") ? 1 : 0;
  if (direction == 0 && steer_ == 0.f && !steeringByKeys_) {
    // The controls have taken the centred value once: the on-screen arrows steer again.
    controls->keySteering = false;
    return;
  }
  // Game time: a paused drive keeps its steering where it was. A drive that never saw
  // the first run has no "Sens": the middle of the slider.
  const float sens = store().hasKey(keys::Sens) ? store().getFloat(keys::Sens) : 0.5f;
  steer_ = ramp(steer_, direction, clock().dt(), sens);
  steeringByKeys_ = direction != 0 || steer_ != 0.f;
  if (controls->steerAccelerator) {
    // Tilt steering takes three times the tilt: the keys lean a simulated tilt.
    engine().input().setAcceleration(engine::vec3(steer_ / 3.f, 0.f, 0.f));
  } else if (!controls->SteerwithWheel) {
    controls->keySteering = true;
    controls->keySteer = steer_;
  }
}

}  // namespace game
