/*
 * Shakes an object by adding noise-driven offsets to its local pose late in the frame and taking
 * them off again before the next one. Each shake scales its noise by a fade level between 0 and 1;
 * the shaker sums all its shakes, drops the finished ones and writes the result on top of a
 * captured rest pose. Restoring must come before capturing, or the last offset would become part
 * of the rest pose and the object would drift. Handles refer to shakes by slot and generation, so
 * they can outlive them.
 */
#include "engine/render/camera_shaker.h"

#include <algorithm>
#include <random>

#include "engine/core/engine.h"
#include "engine/render/camera.h"

namespace engine {

namespace {
// Fades end within this of their target, so float sums of frame times still land.
constexpr float kFadeSnap = 1e-5f;
}  // namespace

ShakeInstance::ShakeInstance(float startMagnitude, float startRoughness, uint64_t seed)
    : magnitude(startMagnitude),
      roughness(startRoughness),
      positionInfluence(0.15f),
      rotationInfluence(1.f),
      noise_(seed) {
  // The same seed gives the same phases. The first three offset the noise for the position axes
  // and the next three for the rotation axes, so the axes do not move in step.
  std::mt19937_64 gen(seed ^ 0x5DEECE66Dull);
  for (float& p : phase_) p = static_cast<float>(gen() % 100000) * 0.01f + 0.5f;  // off the zero crossings
}

ShakeState ShakeInstance::state() const {
  // Tested before the level, because a fade-in that has just begun still has fade_ at 0 and would
  // otherwise read as Inactive.
  if (fadingIn_) return ShakeState::FadingIn;
  if (fadingOut_) return fade_ > 0.f ? ShakeState::FadingOut : ShakeState::Inactive;
  return fade_ > 0.f ? ShakeState::Sustained : ShakeState::Inactive;
}

void ShakeInstance::startFadeIn(float seconds) {
  fadingOut_ = false;
  if (seconds <= 0.f) {
    fade_ = 1.f;
    fadingIn_ = false;
    return;
  }
  // fade_ is not reset, so a shake caught partway through fading out climbs from where it is. The
  // rate is for a full fade: from 0.4 with 2 seconds it reaches 1 after 1.2 seconds.
  fadeInRate_ = 1.f / seconds;
  fadingIn_ = true;
}

void ShakeInstance::startFadeOut(float seconds) {
  fadingIn_ = false;
  fadingOut_ = true;
  if (seconds <= 0.f) {
    fade_ = 0.f;
    return;
  }
  fadeOutRate_ = 1.f / seconds;
}

void ShakeInstance::advance(float dt) {
  float left = dt;
  if (fadingIn_) {
    fade_ += left * fadeInRate_;
    left = 0.f;
    if (fade_ >= 1.f - kFadeSnap) {
      // With a 0.5 second fade-in the rate is 2; from 0.9 a 0.1 second step gives 1.1, so 0.05
      // seconds are left. A one-shot with a 0.5 second fade-out then ends this same step at 0.9.
      left = std::max(0.f, (fade_ - 1.f) / fadeInRate_);  // time past full goes on to the fade-out
      fade_ = 1.f;
      fadingIn_ = false;
      if (oneShot_) startFadeOut(oneShotFadeOut_);
    }
  }
  if (fadingOut_ && fade_ > 0.f && left > 0.f) {
    fade_ -= left * fadeOutRate_;
    if (fade_ <= kFadeSnap) fade_ = 0.f;
  }
  tick_ += dt * roughness;
  const float amp = magnitude * fade_;
  if (amp == 0.f) {
    positionOffset_ = vec3(0.f);
    rotationOffset_ = vec3(0.f);
    return;
  }
  for (int i = 0; i < 3; ++i) {
    positionOffset_[i] = noise_(tick_ + phase_[i]) * amp * positionInfluence[i];
    rotationOffset_[i] = noise_(tick_ + phase_[3 + i]) * amp * rotationInfluence[i];
  }
}

CameraShaker& CameraShaker::of(SceneObject& object) {
  if (auto* s = object.get<CameraShaker>()) return *s;
  return object.add<CameraShaker>();
}

// Prefers an active shaker on the main camera; failing that, searches from the back of the
// system's list, so the most recently enabled active shaker wins.
CameraShaker* CameraShaker::of(Engine& e) {
  if (Camera* cam = Camera::main(e))
    if (auto* s = cam->object().get<CameraShaker>(); s && s->activeAndEnabled()) return s;
  auto* sys = e.system<CameraShakeSystem>();
  if (!sys) return nullptr;
  const auto& list = sys->shakers();
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (CameraShaker* s = it->get(); s && s->activeAndEnabled()) return s;
  return nullptr;
}

ShakeInstance* ShakeHandle::get() const {
  const CameraShaker* s = shaker_.get();
  return s ? s->find(*this) : nullptr;
}

// The returned reference lasts only until the shake is removed, which apply() does by itself once
// it has finished; keep a handle to refer to it for longer. Growing instances_ does not move the
// shakes, since each has its own heap allocation.
ShakeInstance& CameraShaker::startShake(float magnitude, float roughness, float fadeInSeconds) {
  auto inst = std::make_unique<ShakeInstance>(magnitude, roughness, random().next());
  inst->positionInfluence = defaultPositionInfluence;
  inst->rotationInfluence = defaultRotationInfluence;
  inst->startFadeIn(fadeInSeconds);
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[slot].instance = inst.get();
  inst->slot_ = slot;
  inst->generation_ = slots_[slot].generation;
  instances_.push_back(std::move(inst));
  return *instances_.back();
}

ShakeInstance& CameraShaker::shakeOnce(float magnitude, float roughness, float fadeInSeconds, float fadeOutSeconds) {
  ShakeInstance& inst = startShake(magnitude, roughness, fadeInSeconds);
  inst.oneShot_ = true;
  inst.oneShotFadeOut_ = fadeOutSeconds;
  // A fade-in of zero or less is already complete here, so advance() would never enter the branch
  // that starts the one-shot's fade-out.
  if (!inst.fadingIn_) inst.startFadeOut(fadeOutSeconds);
  return inst;
}

template <class Pred>
void CameraShaker::removeIf(Pred pred) {
  std::erase_if(instances_, [&](const std::unique_ptr<ShakeInstance>& p) {
    if (!pred(*p)) return false;
    Slot& slot = slots_[p->slot_];
    slot.instance = nullptr;
    // Raising the generation invalidates older handles even after the slot is reused: a handle to
    // slot 2, generation 5 finds nothing once the slot is at 6.
    if (++slot.generation == 0) slot.generation = 1;  // 0 is the empty handle's
    freeSlots_.push_back(p->slot_);
    return true;
  });
}

void CameraShaker::remove(ShakeInstance& instance) {
  removeIf([&](const ShakeInstance& i) { return &i == &instance; });
}

void CameraShaker::remove(const ShakeHandle& handle) {
  if (ShakeInstance* i = find(handle)) remove(*i);
}

ShakeHandle CameraShaker::handle(const ShakeInstance& instance) {
  ShakeHandle h;
  // An instance that belongs to another shaker fails this test and gets the empty handle.
  if (instance.slot_ >= slots_.size() || slots_[instance.slot_].instance != &instance) return h;
  h.shaker_ = this;
  h.index_ = instance.slot_;
  h.generation_ = instance.generation_;
  return h;
}

ShakeInstance* CameraShaker::find(const ShakeHandle& handle) const {
  if (handle.shaker_.get() != this || handle.index_ >= slots_.size()) return nullptr;
  const Slot& slot = slots_[handle.index_];
  return slot.generation == handle.generation_ ? slot.instance : nullptr;
}

void CameraShaker::fadeOutAll(float seconds) {
  for (auto& i : instances_) i->startFadeOut(seconds);
}

void CameraShaker::onEnabled() {
  // Forgets any earlier written pose, so the first apply() takes the current pose as rest.
  shaken_ = false;
  CameraShakeSystem::of(engine()).add(*this);
}

void CameraShaker::onDisabled() {
  restore();
  if (auto* sys = engine().system<CameraShakeSystem>()) sys->remove(*this);
}

void CameraShaker::captureRest() {
  Transform& t = transform();
  restPosition_ = t.localPosition();
  restRotation_ = t.localRotation();
  restEuler_ = t.localEuler();
  // Euler angles set by the game are kept as given; put them back the same way.
  restEulerHinted_ = restEuler_ != quatToEuler(restRotation_);
}

void CameraShaker::writeRestRotation() {
  Transform& t = transform();
  // The angles first: when they rebuild the very same rotation, the Euler angles the game
  // set are kept too.
  t.setLocalEuler(restEuler_);
  // Angles derived from the quaternion may not rebuild it exactly, so the exact rotation is
  // written back in that case. Angles set by the game are left in place, as a quaternion write
  // could replace them.
  if (!restEulerHinted_ && t.localRotation() != restRotation_) t.setLocalRotation(restRotation_);
}

void CameraShaker::restore() {
  if (!shaken_) return;
  shaken_ = false;
  // Each part still as we left it goes back to rest; a part someone else set since is
  // their new rest and is left alone.
  Transform& t = transform();
  if (t.localPosition() == writtenPosition_) t.setLocalPosition(restPosition_);
  if (t.localRotation() == writtenRotation_) writeRestRotation();
}

void CameraShaker::apply(float dt) {
  restore();  // normally done before the frame already
  captureRest();

  positionOffset_ = vec3(0.f);
  rotationOffset_ = vec3(0.f);
  for (auto& inst : instances_) {
    inst->advance(dt);
    positionOffset_ += inst->positionOffset_;
    rotationOffset_ += inst->rotationOffset_;
  }
  removeIf([](const ShakeInstance& i) { return i.finished(); });
  if (positionOffset_ == vec3(0.f) && rotationOffset_ == vec3(0.f)) return;  // the rest pose stands

  Transform& t = transform();
  // The offset is turned by the rest rotation, so it moves along the object's own axes rather than
  // its parent's.
  t.setLocalPosition(restPosition_ + restRotation_ * positionOffset_);
  t.setLocalRotation(restRotation_ * eulerToQuat(rotationOffset_));
  // Read back rather than reused from the sums, so that the exact comparisons in restore() match
  // whatever the transform really stored.
  writtenPosition_ = t.localPosition();
  writtenRotation_ = t.localRotation();
  shaken_ = true;
}

CameraShakeSystem& CameraShakeSystem::of(Engine& e) {
  if (auto* s = e.system<CameraShakeSystem>()) return *s;
  return e.addSystem<CameraShakeSystem>();
}

void CameraShakeSystem::beforeFrame(Engine&) {
  for (size_t i = 0; i < shakers_.size(); ++i)
    if (CameraShaker* s = shakers_[i].get()) s->restore();
}

void CameraShakeSystem::afterLate(Engine& e) {
  const float dt = e.clock().dt();
  for (size_t i = 0; i < shakers_.size(); ++i)
    if (CameraShaker* s = shakers_[i].get(); s && s->activeAndEnabled()) s->apply(dt);
}

void CameraShakeSystem::add(CameraShaker& s) {
  // Removing first keeps a shaker from being listed twice and moves it to the end when it is
  // enabled again.
  remove(s);
  shakers_.emplace_back(&s);
}

void CameraShakeSystem::remove(CameraShaker& s) { dropRef(shakers_, &s); }

}  // namespace engine
