/*
 * Switching the component on acts as a toggle: onEnabled flips open, clears the phase flags and
 * both angles, and when closing switches the component off again at once. When opening, onFrame
 * takes the phases in order, moving one angle per frame and posing the parts, until the last flag
 * ends the run.
 */
#include "game/cabin/Farlar.h"

#include "engine/core/clock.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"
#include "engine/render/material.h"

namespace game {

void Farlar::onEnabled() {
  open = !open;
  ac = topla = indir = kaldir = false;
  acilma = indirme = 0.f;
  showBeams(open);
  if (Mercek) Mercek->mainColor = open ? engine::vec4(1.f) : engine::vec4(0.5f, 0.5f, 0.5f, 1.f);
  if (!open) setEnabled(false);
}

void Farlar::onFrame() {
  float dt = clock().dt();
  if (!ac) {
    acilma = engine::moveToward(acilma, acilmaacisi, 30.f * dt);
    // The phase ends when the angle equals its target exactly; at the defaults this swing takes
    // one second and the return two.
    ac = acilma == acilmaacisi;
  } else if (!topla) {
    acilma = engine::moveToward(acilma, 0.f, 15.f * dt);
    topla = acilma == 0.f;
  } else if (!indir) {
    indirme = engine::moveToward(indirme, indirmeacisi, 30.f * dt);
    indir = indirme == indirmeacisi;
  } else if (!kaldir) {
    indirme = engine::moveToward(indirme, 0.f, 30.f * dt);
    kaldir = indirme == 0.f;
  } else {
    setEnabled(false);
    return;
  }
  pose();
}

void Farlar::showBeams(bool shown) {
  for (auto& b : Beams)
    if (auto* o = b.get()) o->setActive(shown);
}

void Farlar::pose() {
  for (size_t i = 0; i < Beams.size(); ++i)
    if (auto* o = Beams[i].get())
      o->transform().setLocalRotation(engine::eulerToQuat({0.f, i == 1 ? -acilma : acilma, 0.f}));
  for (auto& m : Mercekler)
    if (auto* o = m.get()) o->transform().setLocalRotation(engine::eulerToQuat({0.f, indirme, 0.f}));
}

}  // namespace game
