/*
 * Translates button events and the chosen steering method into inputs on the player's
 * PathFollover. Pedal events write their input at once, while the arrow buttons only set flags
 * that onFrame turns into steering. ChangeSteer picks the one steering source onFrame reads and
 * may be called again at any time. Without a car the pedals still animate, but no input is
 * written.
 */
#include "game/driving/MobileInputs.h"

#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "engine/store/store.h"
#include "game/core/ObjectNames.h"
#include "game/core/StoreKeys.h"
#include "game/driving/ButtonPress.h"
#include "game/driving/ButtonRelease.h"
#include "game/driving/PathFollover.h"
#include "game/driving/RadioHudControls.h"
#include "game/driving/SteeringWheel.h"

namespace game {

void MobileInputs::onStart() {
  if (!Player)
    if (engine::SceneObject* p = engine().findWithTag(tags::Player)) Player = p->get<PathFollover>();
  ChangeSteer(store().getInt(keys::Steering));
}

void MobileInputs::ChangeSteer(int method) {
  const bool wheel = method == 1;
  const bool arrows = method != 0 && method != 1;
  if (mywheel) mywheel->object().setActive(wheel);
  if (Arrows) Arrows->setActive(arrows);
  SteerwithWheel = wheel;
  steerAccelerator = method == 0;
  // Tilting needs both thumbs free at the sides, so the brake moves to the left.
  engine::SceneObject* spot = (method == 0 ? brakeLeftPos : brakeRightPos).get();
  // World position is copied, so the spot and the pedal need not share a parent.
  if (spot && BrakePedal) BrakePedal->transform().setPosition(spot->transform().position());
}

void MobileInputs::onFrame() {
  PathFollover* car = Player.get();
  if (!car || car->SteerCover) return;  // the push-back owns the steering meanwhile
  if (SteerwithWheel) {
    if (mywheel) car->steerInput = mywheel->GetClampedValue();
  } else if (steerAccelerator) {
    car->steerInput = 3.f * input().acceleration().x;
  } else if (keySteering) {
    car->steerInput = keySteer;
  } else {
    // Left wins while both arrows are held.
    const float target = pressingLeft ? -1.f : PressingRight ? 1.f : 0.f;
    // Covers a share of the remaining distance each frame: at 60 frames per second about 0.083, so
    // a fresh right press gives 0.083, then 0.16. The clamp stops a frame longer than 0.2 seconds
    // from overshooting.
    car->steerInput += (target - car->steerInput) * engine::clamp01(5.f * clock().dt());
  }
}

void MobileInputs::LeftPressed() { pressingLeft = true; }
void MobileInputs::LeftReleased() { pressingLeft = false; }
void MobileInputs::RightPressed() { PressingRight = true; }
void MobileInputs::RightReleased() { PressingRight = false; }

// Both components turn the same pedal toward different angles, so one is switched off as the other
// is switched on; left on together they would pull against each other.
void MobileInputs::animate(engine::SceneObject* pedal, bool pressed) {
  if (!pedal) return;
  if (auto* release = pedal->get<ButtonRelease>()) release->setEnabled(!pressed);
  if (auto* press = pedal->get<ButtonPress>()) press->setEnabled(pressed);
}

void MobileInputs::GasPressed() {
  if (Player) Player->MotorInput = 1.f;
  animate(GasPedal.get(), true);
}

void MobileInputs::GasReleased() {
  animate(GasPedal.get(), false);
  if (Player) Player->MotorInput = 0.f;
}

void MobileInputs::BrakePressed() {
  animate(BrakePedal.get(), true);
  PathFollover* car = Player.get();
  if (!car) return;
  car->brakeInput = -1.f;
  // At a MinSpeed of exactly 10 the HUD is not called.
  if (car->MinSpeed != 10.f)
    if (engine::SceneObject* canvas = engine().find(names::Canvas))
      if (auto* hud = canvas->get<RadioHudControls>()) hud->CruiseControl();
}

void MobileInputs::BrakeReleased() {
  animate(BrakePedal.get(), false);
  if (Player) Player->brakeInput = 0.f;
}

void MobileInputs::SellektorAc() {
  if (Player) Player->Flashing();
}

// Whether the view has a parent decides the direction: with one it is detached, without one it
// goes back. If the remembered seat no longer exists, the press does nothing.
void MobileInputs::Free() {
  engine::Camera* cam = engine::Camera::main(engine());
  if (!cam) return;
  engine::SceneObject& view = cam->object();
  if (engine::SceneObject* seat = view.parent()) {
    // Left standing where it is while the car drives on; the seat is remembered.
    seat_ = seat;
    // Saved before detaching, while the local pose is still relative to the seat.
    seatPosition_ = view.transform().localPosition();
    seatRotation_ = view.transform().localRotation();
    view.setParent(nullptr, true);
    engine().trace("camera", "free");
  } else if (engine::SceneObject* back = seat_.get()) {
    // A second press puts the view back in the driver's seat.
    view.setParent(back, false);
    // The car has moved on since, so the saved local pose, not a world one, brings the view back
    // to its place.
    view.transform().setLocalPosition(seatPosition_);
    view.transform().setLocalRotation(seatRotation_);
    engine().trace("camera", "seat");
  }
}

}  // namespace game
