#include "game/scenes/DesktopControls.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game/driving/MobileInputs.h"
#include "game/driving/RadioHudControls.h"

namespace game {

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

  if (controls->steerAccelerator) {
    // Tilt steering: the keys lean a simulated tilt, and let go of it when released.
    float target = (held("left", "a") ? -0.33f : 0.f) + (held("right", "d") ? 0.33f : 0.f);
    if (target != 0.f || steeringByKeys_) {
      tilt_ = engine::moveToward(tilt_, target, tiltPerSecond * clock().unscaledDt());
      engine().input().setAcceleration(engine::vec3(tilt_, 0.f, 0.f));
      steeringByKeys_ = tilt_ != 0.f || target != 0.f;
    }
  } else if (!controls->SteerwithWheel) {
    if (down("left", "a")) controls->LeftPressed();
    if (up("left", "a")) controls->LeftReleased();
    if (down("right", "d")) controls->RightPressed();
    if (up("right", "d")) controls->RightReleased();
  }
}

}  // namespace game
