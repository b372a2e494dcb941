#include "game/scenes/DesktopControls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/core/StoreKeys.h"
#include "game/driving/MobileInputs.h"
#include "game/driving/PathFollover.h"
#include "game/driving/RadioHudControls.h"
#include "game/scenes/KeyBindings.h"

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

void DesktopControls::onStart() { applyKeyBindings(engine()); }

void DesktopControls::pedals() {
  auto* controls = object().get<MobileInputs>();
  PathFollover* car = controls->Player.get();
  const engine::Input& in = input();
  // A key is a pedal pressed fully; a trigger as far as it is pressed.
  const float gas = std::max(in.action("gas") ? 1.f : 0.f, in.padAxis("righttrigger"));
  const float brake = std::max(in.action("brake") ? 1.f : 0.f, in.padAxis("lefttrigger"));
  if (gas > 0.f && gas_ == 0.f) controls->GasPressed();
  if (gas == 0.f && gas_ > 0.f) controls->GasReleased();
  if (gas > 0.f && car) car->MotorInput = gas;
  if (brake > 0.f && brake_ == 0.f) controls->BrakePressed();
  if (brake == 0.f && brake_ > 0.f) controls->BrakeReleased();
  if (brake > 0.f && car) car->brakeInput = -brake;
  gas_ = gas;
  brake_ = brake;
}

void DesktopControls::onFrame() {
  auto* controls = object().get<MobileInputs>();
  auto* hud = object().get<RadioHudControls>();
  if (!controls) return;
  const engine::Input& in = input();
  pedals();
  if (hud && in.actionDown("pause")) hud->pauseToggle();
  if (hud && in.actionDown("cruise")) hud->CruiseControl();
  if (in.actionDown("camera")) controls->Free();
  // Continue on the crash screen goes through its button, which greys out with no diamonds.
  if (hud && in.actionDown("continue"))
    if (auto* screen = hud->CrashScreen.get(); screen && screen->activeInHierarchy())
      if (auto* button = hud->CountinueBut.get()) button->press();
  steering();
}

void DesktopControls::steering() {
  auto* controls = object().get<MobileInputs>();
  const engine::Input& in = input();
  // Left wins when both are held, as with the on-screen arrows.
  const int direction = in.action("steer left") ? -1 : in.action("steer right") ? 1 : 0;
  const float stick = in.padAxis("leftx");
  if (direction == 0 && steer_ == 0.f && stick == 0.f && !steeringByKeys_) {
    // The controls have taken the centred value once: the on-screen arrows steer again.
    controls->keySteering = false;
    return;
  }
  // Game time: a paused drive keeps its steering where it was. A drive that never saw
  // the first run has no "Sens": the middle of the slider.
  const float sens = store().hasKey(keys::Sens) ? store().getFloat(keys::Sens) : 0.5f;
  steer_ = stick != 0.f ? stick : ramp(steer_, direction, clock().dt(), sens);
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
