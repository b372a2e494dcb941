/*
 * Moves the roof without storing a step number: each frame the positions of the parts and the two
 * angles decide which one movement comes next. ToggleRoof picks the direction and wakes the
 * component, onFrame advances one step, and pose then writes both angles to the lid and hinges.
 */
#include "game/cabin/BMWRoof.h"

#include "engine/core/clock.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"

namespace game {

namespace {

constexpr float kPartRate = 0.25f;  // units/s
constexpr float kAngleRate = 20.f;  // degrees/s
constexpr float kFolded = 190.f;    // main hinge, roof folded away
constexpr float kTrunkOpen = 65.f;

// A missing part or pose counts as there, so a half-built roof still finishes.
bool at(const engine::Ref<engine::SceneObject>& part, const engine::Ref<engine::SceneObject>& pose) {
  engine::SceneObject* p = part.get();
  engine::SceneObject* q = pose.get();
  if (!p || !q) return true;
  engine::vec3 d = p->transform().localPosition() - q->transform().localPosition();
  // Squared distance, so a part has arrived within 0.00001 units; rotation plays no part in it.
  return glm::dot(d, d) < 1e-10f;
}

void moveTo(const engine::Ref<engine::SceneObject>& part, const engine::Ref<engine::SceneObject>& pose, float dt) {
  engine::SceneObject* p = part.get();
  engine::SceneObject* q = pose.get();
  if (!p || !q) return;
  engine::Transform& t = p->transform();
  t.setLocalPosition(engine::moveToward(t.localPosition(), q->transform().localPosition(), kPartRate * dt));
  engine::quat from = t.rotation(), to = q->transform().rotation();
  // A quaternion and its negative are the same rotation, but blending between opposite signs would
  // take the long arc.
  if (glm::dot(from, to) < 0.f) to = -to;  // the short way round
  t.setRotation(glm::normalize(glm::lerp(from, to, engine::clamp01(dt))));
}

}  // namespace

void BMWRoof::ToggleRoof() {
  if (Opening || Closing) return;
  if (Open)
    Closing = true;
  else
    Opening = true;
  // onFrame switches the component off when idle, so without this the new move would never run.
  setEnabled(true);
}

void BMWRoof::onFrame() {
  float dt = clock().dt();
  if (Opening)
    openStep(dt);
  else if (Closing)
    closeStep(dt);
  else
    setEnabled(false);
  pose();
}

// The hinge angle tells the two trunk movements apart: at 30 degrees the lid keeps opening while
// the hinge is at 0, but closes once it is at 190. The tests are exact, so moveToward has to land
// on its target.
void BMWRoof::openStep(float dt) {
  if (!at(OnParca, OnParcaAcikPos)) {
    moveTo(OnParca, OnParcaAcikPos, dt);
  } else if (!at(ArkaParca, ArkaParcaAcik)) {
    moveTo(ArkaParca, ArkaParcaAcik, dt);
  } else if (MenteseAcisi == kFolded && BagajAcisi == 0.f) {
    Open = true;
    Opening = false;
  } else if (MenteseAcisi == kFolded) {
    BagajAcisi = engine::moveToward(BagajAcisi, 0.f, kAngleRate * dt);
  } else if (BagajAcisi < kTrunkOpen) {
    BagajAcisi = engine::moveToward(BagajAcisi, kTrunkOpen, kAngleRate * dt);
  } else {
    MenteseAcisi = engine::moveToward(MenteseAcisi, kFolded, kAngleRate * dt);
  }
}

// The lid must reach 65 before the hinge leaves 190, and the hinge must reach 0 before the lid
// comes down.
void BMWRoof::closeStep(float dt) {
  if (BagajAcisi != kTrunkOpen && MenteseAcisi == kFolded) {
    BagajAcisi = engine::moveToward(BagajAcisi, kTrunkOpen, kAngleRate * dt);
  } else if (BagajAcisi == kTrunkOpen && MenteseAcisi != 0.f) {
    MenteseAcisi = engine::moveToward(MenteseAcisi, 0.f, kAngleRate * dt);
  } else if (BagajAcisi != 0.f && MenteseAcisi == 0.f) {
    BagajAcisi = engine::moveToward(BagajAcisi, 0.f, kAngleRate * dt);
  } else if (!at(ArkaParca, ArkaParcaKapali)) {
    moveTo(ArkaParca, ArkaParcaKapali, dt);
  } else if (!at(OnParca, OnParcaKapaliPos)) {
    moveTo(OnParca, OnParcaKapaliPos, dt);
  } else {
    Closing = false;
    // Open stays true until here, so it reports the last finished state.
    Open = false;
  }
}

// Rotations are rebuilt from the angles, not accumulated, so no drift builds up.
void BMWRoof::pose() {
  if (auto* o = Bagaj.get()) o->transform().setLocalRotation(engine::eulerToQuat({BagajAcisi, 180.f, 0.f}));
  if (auto* o = AnaMentese.get()) o->transform().setLocalRotation(engine::eulerToQuat({0.f, -90.f, MenteseAcisi}));
  if (auto* o = ToplamaMentese.get()) o->transform().setLocalRotation(engine::eulerToQuat({0.f, 0.f, -MenteseAcisi}));
}

}  // namespace game
