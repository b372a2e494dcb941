/*
 * Spins a list of objects by one shared angle, switching between resting, turning and gliding back
 * to zero. Each frame compares the camera's swing count with the last one seen, updates the state
 * and angle, then reapplies the angle to the rotations recorded at start.
 */
#include "game/menu/Turntable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "game/menu/OrbitCamera.h"

namespace game {

void Turntable::onStart() {
  home_.clear();
  // An empty reference still gets an identity entry, so home_[i] keeps matching turning[i].
  for (const auto& o : turning) home_.push_back(o ? o->transform().rotation() : engine::quat(1.f, 0.f, 0.f, 0.f));
  angle_ = 0.f;
  rest_ = restAtHome;
  seenSwings_ = camera ? camera->swings() : 0;
  state_ = State::Still;
}

void Turntable::enter(State s, const char* word) {
  if (state_ != s) engine().trace("turntable", word);
  state_ = s;
}

void Turntable::onFrame() {
  const float dt = clock().dt();
  const OrbitCamera* cam = camera.get();
  if (cam && cam->swings() != seenSwings_) {
    seenSwings_ = cam->swings();
    rest_ = restAtHome;
    if (angle_ != 0.f)
      enter(State::Homing, "home");
    else
      enter(State::Still, "still");
  }
  // Tested before the hand check, so a glide home runs to its end even if the player touches the
  // camera.
  if (state_ == State::Homing) {
    angle_ = engine::moveToward(angle_, 0.f, homeDegreesPerSecond * dt);
    if (angle_ == 0.f) enter(State::Still, "still");
  } else if (cam && (cam->handled() || !cam->Work)) {
    // The longer rest wins: with 4 s left a touch changes nothing, with 1 s left it raises the
    // rest to 2.5.
    rest_ = std::max(rest_, restAfterHand);
    enter(State::Still, "still");
  } else if (state_ == State::Still) {
    rest_ -= dt;
    if (rest_ <= 0.f) enter(State::Turning, "turning");
  } else {
    angle_ += degreesPerSecond * dt;
    // 181 becomes -179, so homing goes back the short way.
    if (angle_ > 180.f) angle_ -= 360.f;
  }
  apply();
}

void Turntable::apply() {
  const engine::quat turn = engine::eulerToQuat(engine::vec3(0.f, angle_, 0.f));
  for (size_t i = 0; i < turning.size() && i < home_.size(); ++i)
    if (engine::SceneObject* o = turning[i].get()) o->transform().setRotation(turn * home_[i]);
}

}  // namespace game
