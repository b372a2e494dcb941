/*
 * Moves the car in two layers: the root follows the road's line by percent, and its first child,
 * the body, is shifted sideways by LaneOffset. Each frame onFrame advances the root, then handles
 * the change of road, the sideways glide and the hazard timer. Cekil, ChangeLane and Hazards only
 * set targets, lamps and timers, which later frames carry out. The road engine's previous, current
 * and next pieces decide whether the car hops on, waits or is recycled.
 */
#include "game/traffic/AIC.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "game/core/ObjectNames.h"
#include "game/driving/GetPath.h"
#include "game/driving/RoadEngine.h"
#include "game/traffic/AIFrontTrigger.h"
#include "game/traffic/AiRightTrigger.h"
#include "game/traffic/TrafficSignal.h"

namespace game {

namespace {

void signal(const engine::Ref<TrafficSignal>& s, bool work) {
  auto* sig = s.get();
  if (!sig) return;
  sig->Work = work;
  if (work) sig->setEnabled(true);
}

}  // namespace

// The order matters: takeRoad fills Path and pathLength, which the closest-point search and the
// rate need. At 20 m/s on a 400 m line the rate is 0.05 of the line per second. A single speed
// limit serves as both bounds, and none gives speed 0.
void AIC::onStart() {
  CarChildObject = object().child(0);
  if (!rengine)
    if (auto* o = engine().find(names::RoadEngine)) rengine = o->get<RoadEngine>();
  if (auto* re = rengine.get()) takeRoad(re->CurrentRoad.get());
  FindClosestPercent();
  float lo = SpeedLimits.size() > 0 ? SpeedLimits[0] : 0.f;
  float hi = SpeedLimits.size() > 1 ? SpeedLimits[1] : lo;
  speed = startSpeed = random().range(lo, hi);
  percentsPerSecond = pathLength > 0.f ? speed / pathLength : 0.f;
  OffsetCalculate(laneCount());
  SpeedMtp = 1.f;
}

void AIC::takeRoad(GetPath* road) {
  myRoad = road;
  Path = road ? road->Path : engine::ControlPoints{};
  pathLength = engine::pathLength(Path);
}

int AIC::laneCount() const {
  auto* r = myRoad.get();
  return r ? r->laner : 0;
}

void AIC::setBodyCollider(bool on) {
  auto* body = CarChildObject.get();
  if (!body) return;
  if (auto* c = body->get<engine::Collider>(); c && c->enabled() != on) c->setEnabled(on);
}

// Lanes count from the left, so lane 2 of 3 lies 3.4 to the right of the line. A lane or count
// without a table entry keeps the old offset, though currentLane is still stored.
void AIC::laneoffseter(int zar, int x) {
  static constexpr float k2[] = {-1.7f, 1.7f};
  static constexpr float k3[] = {-3.4f, 0.f, 3.4f};
  static constexpr float k4[] = {-5.15f, -1.6f, 1.6f, 5.15f};
  const float* row = x == 2 ? k2 : x == 3 ? k3 : x == 4 ? k4 : nullptr;
  if (row && zar >= 0 && zar < x) desiredSideOffset = row[zar];
  currentLane = zar;
}

void AIC::OffsetCalculate(int x) {
  if (x < 2 || x > 4) return;
  laneoffseter(random().range(0, x), x);
}

// Tries 20 points from 0 to 0.95, so the result is coarse, and it stays below 1 so that the car
// does not start at the line's end.
void AIC::FindClosestPercent() {
  std::vector<engine::vec3> pts;
  engine::readControlPoints(Path, pts);
  if (pts.empty()) return;
  const engine::vec3 me = transform().position();
  float best = 0.f, bestD = INFINITY;
  for (int i = 0; i < 20; ++i) {
    float t = static_cast<float>(i) * 0.05f;
    engine::vec3 d = engine::pointOnPath(pts, t) - me;
    float d2 = glm::dot(d, d);
    if (d2 < bestD) {  // strict: a tie keeps the smaller t
      bestD = d2;
      best = t;
    }
  }
  percent = best;
}

engine::Routine AIC::seritDegis() {
  co_await engine::endOfFrame();
  OffsetCalculate(laneCount());
}

void AIC::Engine() {
  const float dt = clock().dt();
  thread_local std::vector<engine::vec3> pts;
  engine::readControlPoints(Path, pts);
  if (pts.size() < 2) return;
  // Step by the nominal rate, then scale by how far that actually went, so the car covers
  // about `speed` metres per second however the line's parameter is spaced.
  const float s = percentsPerSecond * dt;
  const engine::vec3 p = engine::pointOnPath(pts, percent + s);
  const float d = glm::length(p - transform().position());
  // With speed 20, dt 0.02 and s 0.001, a probe landing 0.5 m ahead means 25 m/s, so the step
  // shrinks to 0.0008, or about 0.4 m. This also corrects for later roads of another length, as
  // percentsPerSecond is worked out only in onStart. The test on d avoids a division by zero.
  if (d > 0.f) percent += s * speed / (d / dt) * SpeedMtp;
  engine::putOnPath(object(), pts, percent);
  transform().lookAt(engine::pointOnPath(pts, percent + 0.01f), engine::kWorldUp);
}

void AIC::onFrame() {
  const float dt = clock().dt();
  // Engine divides by dt, so it must not run while the clock stands still.
  if (dt != 0.f) Engine();

  RoadEngine* re = rengine.get();
  GetPath* road = myRoad.get();
  if (re && road) {
    // This also releases a car waiting at the end of the next piece: once that piece becomes
    // CurrentRoad, the car moves to the new NextRoad and its speed factor returns to 1.
    if (percent >= 1.f && road == re->CurrentRoad.get()) {
      takeRoad(re->NextRoad.get());
      percent = 0.f;
      SpeedMtp = 1.f;
    } else if (percent >= 1.f && road == re->NextRoad.get()) {
      SpeedMtp = 0.f;  // wait at the end of the line until the player's road change
    } else if ((percent < 1.f && road == re->PreviousRoad.get()) || !road->object().activeInHierarchy()) {
      JumpForward();
    }
  }

  if (changingLane) {
    if (LaneOffset == desiredSideOffset) {
      changingLane = false;
      if (auto* r = RightSignal.get()) r->Work = false;
      setBodyCollider(true);
    } else {
      // Going from lane 0 to lane 1 of 3 covers 3.4 m, about 2.3 seconds at this pace.
      LaneOffset = engine::moveToward(LaneOffset, desiredSideOffset, kLaneChangeSpeed * dt);
    }
  } else {
    // Outside a lane change the body snaps to its lane, so a recycled car does not slide across
    // the road.
    LaneOffset = desiredSideOffset;
  }
  if (auto* body = CarChildObject.get()) body->transform().setLocalPosition(engine::vec3(LaneOffset, 0.f, 0.f));

  if (hazardtimer > 0.f) {
    hazardtimer -= dt;
    // The lamps go out after about 3.5 of the 4 seconds; for the last half second the timer still
    // makes Cekil ignore requests.
    if (hazardtimer < 0.5f) {
      if (auto* r = RightSignal.get()) r->Work = false;
      if (auto* l = LeftSignal.get()) l->Work = false;
      setBodyCollider(true);
    }
  }
}

void AIC::Cekil() {
  // A request during a manoeuvre is dropped; otherwise repeated calls would push the car over
  // several lanes. The collider switched off next comes back when the glide or the hazards end.
  if (changingLane || hazardtimer > 0.f) return;
  setBodyCollider(false);
  const int n = laneCount();
  const bool roomRight = (n == 4 && currentLane <= 2) || (n == 3 && currentLane <= 1) || (n == 2 && currentLane == 0);
  if (roomRight)
    ChangeLane();
  else
    Hazards();
}

void AIC::ChangeLane() {
  // Without a sensor on the right the lane counts as free.
  if (auto* right = myRight.get(); right && right->recount() != 0) {
    Hazards();
    engine().trace("traffic", "blocked " + object().name());  // the lane to the right is taken
    return;
  }
  changingLane = true;
  // currentLane changes at once, while the body reaches the new offset over the following frames.
  laneoffseter(currentLane + 1, laneCount());
  signal(RightSignal, true);
  engine().trace("traffic", "lane " + object().name());
}

void AIC::Hazards() {
  hazardtimer = kHazardSeconds;
  signal(RightSignal, true);
  signal(LeftSignal, true);
  engine().trace("traffic", "hazards " + object().name());
}

void AIC::JumpForward() {
  if (auto* plate = myPlate.get()) {
    int region = random().range(10, 80);
    char a = static_cast<char>('A' + random().range(0, 26));
    char b = static_cast<char>('A' + random().range(0, 26));
    int number = random().range(100, 999);
    plate->text = std::to_string(region) + ' ' + a + b + ' ' + std::to_string(number);
  }
  if (auto* re = rengine.get()) takeRoad(re->NextRoad.get());
  percent = random().range(0.25f, 0.625f);
  // The colour is written into the material itself, so anything sharing that material is repainted
  // too.
  if (bodyColor && !colors.empty())
    bodyColor->mainColor = colors[static_cast<size_t>(random().range(0, static_cast<int>(colors.size())))];
  if (auto* sensor = ug.get()) sensor->CLR();
  // The lane is drawn at the end of the frame, from the lane count of the road taken above.
  startRoutine(seritDegis());
}

}  // namespace game
