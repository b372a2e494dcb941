/*
 * Runs the roof as a chain of stages, moving one part per frame: oa, aa, then km when opening, and
 * the reverse when closing. The stage is not stored but read from which value is still off its
 * target, so changing Ac midway simply continues from the current pose. With the default values,
 * opening takes about 5 + 6.7 + 1.2 seconds.
 */
#include "game/cabin/SunRoof.h"

#include "engine/audio/audio_source.h"
#include "engine/core/clock.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"

namespace game {

namespace {
constexpr float kRearRate = 1.5f;     // degrees/s
constexpr float kSliderRate = 0.25f;  // units/s
}  // namespace

void SunRoof::onStart() {
  // At a zero rate the front hinge would never arrive and the later stages would never start.
  if (AcilmaHizi == 0.f) AcilmaHizi = 2.f;
}

void SunRoof::onEnabled() {
  if (auto* s = servo.get(); s && s->activeAndEnabled()) s->play();
}

void SunRoof::onFrame() {
  float dt = clock().dt();
  if (Ac) {
    // Exact comparison works because moveToward lands on the target instead of passing it.
    if (oa != OnMenteseAcisi) {
      oa = engine::moveToward(oa, OnMenteseAcisi, AcilmaHizi * dt);
      pitch(0.6f);
    } else if (aa != ArkaMenteseAcisi) {
      aa = engine::moveToward(aa, ArkaMenteseAcisi, kRearRate * dt);
      pitch(0.5f);
    } else if (km != KizakMesafesi) {
      km = engine::moveToward(km, KizakMesafesi, kSliderRate * dt);
      pitch(0.7f);
    } else {
      if (auto* s = servo.get()) s->stop();
      setEnabled(false);
      return;
    }
  } else {
    if (km != 0.f) {
      km = engine::moveToward(km, 0.f, kSliderRate * dt);
      pitch(0.7f);
    } else if (aa != 0.f) {
      aa = engine::moveToward(aa, 0.f, kRearRate * dt);
      pitch(0.5f);
    } else if (oa != 0.f) {
      oa = engine::moveToward(oa, 0.f, AcilmaHizi * dt);
      pitch(0.6f);
    } else {
      if (auto* s = servo.get()) s->stop();
      setEnabled(false);
      return;
    }
  }
  pose();
}

void SunRoof::pitch(float p) {
  if (auto* s = servo.get()) s->setPitch(p);
}

void SunRoof::pose() {
  if (auto* o = OnMentese.get()) o->transform().setLocalRotation(engine::eulerToQuat({oa, 0.f, 0.f}));
  // Setting the rotation replaces all of it, so the rear hinge's fixed 180 degree turn is given
  // again each time.
  if (auto* o = ArkaMentese.get()) o->transform().setLocalRotation(engine::eulerToQuat({aa, 180.f, 0.f}));
  if (auto* o = Kizak.get()) o->transform().setLocalPosition({0.f, 0.f, km});
}

}  // namespace game
