/*
 * Drives a traffic car's speed from what touches its sensor volume. Enter and leave events set and
 * clear three separate reasons to brake, and each handler that clears one releases stoping only
 * when the other two are clear. Once per frame the remembered traffic car is checked first, and
 * only then is the speed moved, so a car that vanished no longer brakes this one.
 */
#include "game/traffic/AIFrontTrigger.h"

#include "engine/core/clock.h"
#include "engine/physics/physics.h"
#include "game/core/ObjectNames.h"
#include "game/driving/PathFollover.h"
#include "game/driving/RoadEngine.h"
#include "game/traffic/AIC.h"

namespace game {

namespace {

AIC* trafficCarOf(engine::Collider& c) {
  if (c.isTrigger || !c.object().parent()) return nullptr;
  return c.object().root().get<AIC>();
}

}  // namespace

void AIFrontTrigger::bindCar() {
  myPar = object().root().get<AIC>();
  if (auto* car = myPar.get()) car->ug = this;
}

void AIFrontTrigger::onStart() { bindCar(); }

void AIFrontTrigger::CLR() {
  HaveAiInFront = false;
  HavePlayerInFront = false;
  HaveAccidentInFront = false;
  stoping = false;
}

void AIFrontTrigger::onTriggerEnter(engine::Collider& other) {
  // An enter event can find myPar still empty, so the binding is tried again here.
  if (!myPar) bindCar();
  if (AIC* car = trafficCarOf(other)) {
    AiCar = car;
    aiCollider_ = &other;
    aiColliderId_ = other.worldId();
    AIC* me = myPar.get();
    RoadEngine* re = me ? me->rengine.get() : nullptr;
    // On the same piece percent gives the order: 0.42 is ahead of 0.40, while 0.38 is not and
    // causes no braking.
    bool samePieceAhead = me && car->myRoad.get() == me->myRoad.get() && car->percent > me->percent;
    // On different pieces percent is not compared. The null test keeps two empty roads from
    // matching.
    bool onNextPiece = re && car->myRoad.get() && car->myRoad.get() == re->NextRoad.get();
    if (samePieceAhead || onNextPiece) {
      HaveAiInFront = true;
      stoping = true;
      car->Cekil();
    }
  }
  if (!other.isTrigger && other.object().get<PathFollover>()) {
    stoping = true;
    HavePlayerInFront = true;
  }
  if (!other.isTrigger && other.object().compareTag(tags::AccidentZone)) {
    HaveAccidentInFront = true;
    stoping = true;
  }
}

// Forgets the traffic car but goes on braking while a player or an accident is still flagged.
void AIFrontTrigger::aiLeft() {
  AiCar = nullptr;
  aiCollider_ = nullptr;
  aiColliderId_ = 0;
  HaveAiInFront = false;
  if (!HaveAccidentInFront && !HavePlayerInFront) stoping = false;
}

void AIFrontTrigger::onTriggerLeave(engine::Collider& other) {
  if (AIC* car = trafficCarOf(other); car && car == AiCar.get()) aiLeft();
  if (!other.isTrigger && other.object().get<PathFollover>()) {
    HavePlayerInFront = false;
    if (!HaveAccidentInFront && !HaveAiInFront) stoping = false;
  }
  if (!other.isTrigger && other.object().compareTag(tags::AccidentZone)) {
    HaveAccidentInFront = false;
    if (!HavePlayerInFront && !HaveAiInFront) stoping = false;
  }
}

bool AIFrontTrigger::stillAhead(engine::Collider& c) const {
  auto* mine = object().get<engine::Collider>();
  return mine && engine::overlap(mine->worldShape(), c.worldShape()).has_value();
}

void AIFrontTrigger::onFrame() {
  // A car ahead that switched its body collider off to make way (or was removed) drops out
  // of the physics world silently; without this check the car behind would brake for it
  // until it is recycled itself.
  if (AiCar || aiCollider_) {
    engine::Collider* c = aiCollider_.get();
    bool sameRegistration = c && c->worldId() != 0 && c->worldId() == aiColliderId_;
    // A collider registered again under a new id is kept as long as its shape still overlaps the
    // sensor.
    if (!sameRegistration && (!c || !stillAhead(*c))) aiLeft();
  }

  AIC* car = myPar.get();
  if (!car) return;
  const float dt = clock().dt();
  // Braking from 28 m/s takes half a second (28 / 56); winning it back takes over 9 seconds (28 /
  // 3).
  if (stoping) {
    if (car->speed > 0.f)
      car->speed -= kBrake * dt;
    else
      car->speed = 0.f;
  } else {
    if (car->speed < car->startSpeed)
      car->speed += kRecover * dt;
    else
      car->speed = car->startSpeed;
  }
}

}  // namespace game
