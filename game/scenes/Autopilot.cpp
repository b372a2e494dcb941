#include "game/scenes/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/path/path_curve.h"
#include "game/driving/GetPath.h"
#include "game/driving/MobileInputs.h"
#include "game/driving/PathFollover.h"
#include "game/driving/RoadEngine.h"
#include "game/traffic/AIC.h"

namespace game {

using engine::vec3;

void Autopilot::onStart() {
  if (auto* mi = object().get<MobileInputs>()) {
    controls_.reset(mi);
    mi->ChangeSteer(0);  // steer by tilt, which the autopilot can lean
  }
  if (auto* p = engine().findWithTag("Player")) car_.reset(p->get<PathFollover>());
}

int Autopilot::laneCount() const {
  PathFollover* car = car_.get();
  return car ? std::clamp(car->laneCount(), 2, 4) : 2;
}

// The traffic drivers' own lane table: lanes are where the other cars drive.
float Autopilot::laneOffset(int lane) const {
  static constexpr float k2[] = {-1.7f, 1.7f};
  static constexpr float k3[] = {-3.4f, 0.f, 3.4f};
  static constexpr float k4[] = {-5.15f, -1.6f, 1.6f, 5.15f};
  const int n = laneCount();
  lane = std::clamp(lane, 0, n - 1);
  return n == 2 ? k2[lane] : n == 3 ? k3[lane] : k4[lane];
}

float Autopilot::lateralOffset() const {
  PathFollover* car = car_.get();
  if (!car || car->myPath.empty()) return 0.f;
  std::vector<vec3> pts;
  engine::readControlPoints(car->myPath, pts);
  vec3 at = engine::pointOnPath(pts, car->percent);
  vec3 f = engine::safeNormalize(engine::pointOnPath(pts, car->percent + 0.01f) - at);
  vec3 right = engine::safeNormalize(glm::cross(engine::kWorldUp, f));
  return glm::dot(car->transform().position() - at, right);
}

void Autopilot::gather() {
  obstacles_.clear();
  PathFollover* car = car_.get();
  if (!car) return;
  const engine::Transform& t = car->transform();
  const float offset = lateralOffset();
  auto add = [&](const vec3& world) {
    vec3 local = t.inverseTransformPoint(world);
    if (local.z > -8.f && local.z < 250.f) obstacles_.push_back({local.z, local.x + offset, 0.f});
  };
  for (AIC* other : engine().findAll<AIC>()) {
    engine::SceneObject* body = other->object().child(0);
    if (!body) continue;
    // A traffic car knows its lane: its body's offset from the driving line.
    vec3 local = t.inverseTransformPoint(body->transform().position());
    if (local.z > -8.f && local.z < 250.f)
      obstacles_.push_back({local.z, other->LaneOffset, other->speed * other->speedFactor()});
  }
  for (engine::SceneObject* zone : engine().findAllWithTag("AccidentZone")) add(zone->transform().position());
}

float Autopilot::clearAhead(float laneOffset) const {
  // Something well ahead that drives away at least as fast as we do is no obstacle.
  const float ours = car_ ? car_->SpeedMS : 0.f;
  float nearest = INFINITY;
  for (const Obstacle& o : obstacles_)
    if (std::fabs(o.side - laneOffset) < laneTolerance && o.ahead > -6.f && !(o.ahead > 6.f && o.speed >= ours))
      nearest = std::min(nearest, o.ahead);
  return nearest;
}

void Autopilot::onFrame() {
  MobileInputs* controls = controls_.get();
  PathFollover* car = car_.get();
  if (!controls || !car) return;
  if (clock().timeScale() == 0.f) return;  // paused or crashed: hands off
  gather();
  const int n = laneCount();
  const float offset = lateralOffset();
  if (lane_ < 0 || lane_ >= n) {
    lane_ = 0;
    for (int i = 1; i < n; ++i)
      if (std::fabs(laneOffset(i) - offset) < std::fabs(laneOffset(lane_) - offset)) lane_ = i;
  }

  // Overtake: move to the lane with the longest clear stretch when ours is blocked.
  const float speed = car->SpeedMS;
  const bool fastEnough = car->Speed >= cruiseKmh;
  const float safe = lookAhead + 2.f * speed;
  float ours = clearAhead(laneOffset(lane_));
  if (ours < safe * 2.f) {
    for (int i = 0; i < n; ++i) {
      if (i == lane_) continue;
      // Only a neighbouring lane, and only when nobody is alongside in it.
      if (std::abs(i - lane_) != 1) continue;
      float theirs = clearAhead(laneOffset(i));
      bool alongside = false;
      for (const Obstacle& o : obstacles_)
        if (std::fabs(o.side - laneOffset(i)) < laneTolerance && o.ahead > -10.f && o.ahead < 6.f) alongside = true;
      // Close to something, any better lane will do; further off, only a clearly better one.
      const float margin = ours < 30.f ? 1.f : 15.f;
      if (!alongside && theirs > ours + margin) {
        lane_ = i;
        ours = theirs;
      }
    }
  }

  // Steer toward the lane's middle: a lateral speed proportional to the error.
  const float error = laneOffset(lane_) - offset;
  float steer = speed > 0.5f ? 1.6f * 4.5f * error / speed : 0.f;
  steer = std::clamp(steer, -1.f, 1.f);
  engine().input().setAcceleration(vec3(steer / 3.f, 0.f, 0.f));

  const bool blocked = ours < safe;
  // Blocked: flash the headlights, which asks a traffic car ahead to make way.
  flashWait_ -= clock().dt();
  if (blocked && flashWait_ <= 0.f) {
    controls->SellektorAc();
    flashWait_ = 1.f;
  }
  if (std::getenv("AP_DEBUG") && clock().frame() % 30 == 0) {
    std::string d = "lane " + std::to_string(lane_) + " off " + std::to_string(offset) + " v " + std::to_string(speed) + " ours " + std::to_string(ours) + " |";
    for (auto& o : obstacles_) if (o.ahead < 80) d += " (" + std::to_string(int(o.ahead)) + "," + std::to_string(o.side).substr(0,5) + ")";
    engine().trace("ap", d);
  }
  if (blocked && !braking_) {
    if (gas_) controls->GasReleased();
    gas_ = false;
    controls->BrakePressed();
    braking_ = true;
  } else if (!blocked) {
    if (braking_) controls->BrakeReleased();
    braking_ = false;
    if (!fastEnough && !gas_) controls->GasPressed();
    if (fastEnough && gas_) controls->GasReleased();
    gas_ = !fastEnough;
  }
}

}  // namespace game
