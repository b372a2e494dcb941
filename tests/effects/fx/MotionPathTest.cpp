// Motion paths and the movers: the arc-length table, even pace on uneven sections, the
// follower's end and loop, the circling mover and the camera flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/path/path_curve.h"
#include "game/effects/CamCast.h"
#include "game/effects/FollowMotionPath.h"
#include "game/effects/MotionPath.h"
#include "game/effects/itweenDene.h"

namespace {

using engine::vec3;

constexpr double kPhysicsFrame = 0.02;  // one fixed step per frame
constexpr double kFrame = 1.0 / 60.0;

void run(engine::Engine& e, int frames, double dt) {
  for (int i = 0; i < frames; ++i) e.runFrame(dt);
}

// Sections of 2, 20 and 20 m with two bends: t is shared equally, distance is not.
const std::vector<vec3> kUneven{{0.f, 0.f, 0.f}, {2.f, 0.f, 0.f}, {2.f, 0.f, 20.f}, {22.f, 0.f, 20.f}};

// Distance along the curve from t = 0 to t, finely sampled.
float arcLength(const std::vector<vec3>& pts, float t) {
  const int n = 4000;
  float sum = 0.f;
  vec3 prev = engine::pointOnPath(pts, 0.f);
  for (int i = 1; i <= n; ++i) {
    vec3 p = engine::pointOnPath(pts, t * static_cast<float>(i) / n);
    sum += glm::length(p - prev);
    prev = p;
  }
  return sum;
}

engine::ControlPoints sceneObjects(engine::Engine& e, const std::vector<vec3>& pts) {
  engine::ControlPoints out;
  for (const vec3& p : pts) {
    auto& o = e.create("Waypoint");
    o.transform().setPosition(p);
    out.emplace_back(o);
  }
  return out;
}

TEST(MotionPath, TooFewPointsBecomeATenMetreSegment) {
  for (size_t count : {0u, 1u}) {
    engine::Engine e;
    auto& o = e.create("Path");
    o.transform().setPosition(vec3(3.f, 1.f, 0.f));
    auto& path = o.add<game::MotionPath>();
    path.controlPoints.assign(count, vec3(7.f, 7.f, 7.f));
    e.runFrame(kFrame);  // Init before the first frame
    ASSERT_EQ(path.controlPoints.size(), 2u);
    EXPECT_EQ(path.controlPoints[0], vec3(0.f, 0.f, -5.f));
    EXPECT_EQ(path.controlPoints[1], vec3(0.f, 0.f, 5.f));
    EXPECT_NEAR(path.length(), 10.f, 1e-4f);
    EXPECT_NEAR(glm::length(path.PointOnNormalizedPath(0.5f) - vec3(3.f, 1.f, 0.f)), 0.f, 1e-4f);
    EXPECT_FALSE(path.looping);
  }
}

TEST(MotionPath, ArcLengthTableMapsDistanceToTMonotonically) {
  engine::Engine e;
  auto& path = e.create("Path").add<game::MotionPath>();
  path.controlPoints = kUneven;
  path.Init();
  const float total = arcLength(kUneven, 1.f);
  EXPECT_NEAR(path.length(), total, total * 1e-3f);
  EXPECT_FLOAT_EQ(path.NormalizedUV(0.f), 0.f);
  EXPECT_FLOAT_EQ(path.NormalizedUV(1.f), 1.f);
  float prev = 0.f;
  for (int i = 1; i <= 200; ++i) {
    const float uv = static_cast<float>(i) / 200.f;
    const float t = path.NormalizedUV(uv);
    EXPECT_GT(t, prev) << "uv " << uv;
    // uv is the share of the distance covered by t.
    EXPECT_NEAR(arcLength(kUneven, t) / total, uv, 0.01f) << "uv " << uv;
    prev = t;
  }
  // The short first section takes a third of t but only a small share of the distance.
  EXPECT_GT(path.NormalizedUV(0.1f), 0.3f);
}

TEST(MotionPath, WorldPointsAndDirectionsFollowTheObject) {
  engine::Engine e;
  auto& o = e.create("Path");
  o.transform().setPosition(vec3(10.f, 2.f, -4.f));
  o.transform().setEuler(vec3(0.f, 90.f, 0.f));
  auto& path = o.add<game::MotionPath>();
  path.controlPoints = {vec3(0.f), vec3(0.f, 0.f, 10.f), vec3(0.f, 0.f, 20.f)};
  path.Init();
  EXPECT_NEAR(glm::length(path.PointOnPath(0.f) - vec3(10.f, 2.f, -4.f)), 0.f, 1e-4f);
  EXPECT_NEAR(glm::length(path.PointOnPath(1.f) - (vec3(10.f, 2.f, -4.f) + 20.f * o.transform().forward())), 0.f,
              1e-3f);
  // The local +Z run points along the object's forward in the world, not along world +Z.
  EXPECT_NEAR(glm::dot(path.NormalOnNormalizedPath(0.5f), o.transform().forward()), 1.f, 1e-4f);
  EXPECT_NEAR(std::fabs(path.NormalOnNormalizedPath(0.5f).z), 0.f, 1e-4f);
  EXPECT_EQ(path.centerPoint(), vec3(0.f, 0.f, 10.f));
}

TEST(MotionPath, ClosedPathLoopsWithMatchingEndDirections) {
  engine::Engine e;
  auto& path = e.create("Path").add<game::MotionPath>();
  path.controlPoints = {vec3(0.f), vec3(10.f, 0.f, 0.f), vec3(10.f, 0.f, 10.f), vec3(0.f, 0.f, 10.f), vec3(0.f)};
  path.Init();
  EXPECT_TRUE(path.looping);
  const vec3 a = path.NormalOnPath(0.f), b = path.NormalOnPath(1.f);
  EXPECT_NEAR(glm::length(a - b), 0.f, 1e-5f);
  EXPECT_NEAR(glm::length(a), 1.f, 1e-4f);
}

struct Follower {
  game::MotionPath* path;
  game::FollowMotionPath* mover;
  engine::SceneObject* object;
};

Follower makeFollower(engine::Engine& e, const std::vector<vec3>& pts, float speed, bool loop, float start = 0.f) {
  auto& p = e.create("Path").add<game::MotionPath>();
  p.controlPoints = pts;
  auto& o = e.create("Mover");
  auto& f = o.add<game::FollowMotionPath>();
  f.motionPath = &p;
  f.speed = speed;
  f.loop = loop;
  f.startPosition = start;
  return {&p, &f, &o};
}

TEST(FollowMotionPath, CoversTwentyMetresAtTwoPerSecondInTenSecondsAndStops) {
  engine::Engine e;
  auto f = makeFollower(e, {vec3(0.f), vec3(0.f, 0.f, 20.f)}, 2.f, false);
  run(e, 250, kPhysicsFrame);
  EXPECT_NEAR(f.object->transform().position().z, 10.f, 0.05f);
  EXPECT_TRUE(f.mover->enabled());
  EXPECT_GT(f.object->transform().forward().z, 0.99f);
  run(e, 260, kPhysicsFrame);
  EXPECT_FALSE(f.mover->enabled());
  EXPECT_NEAR(f.object->transform().position().z, 20.f, 1e-3f);
  run(e, 100, kPhysicsFrame);  // stays at the end
  EXPECT_NEAR(f.object->transform().position().z, 20.f, 1e-3f);
}

TEST(FollowMotionPath, WithoutAPathSwitchesOff) {
  engine::Engine e;
  auto& f = e.create("Mover").add<game::FollowMotionPath>();
  e.runFrame(kPhysicsFrame);
  EXPECT_FALSE(f.enabled());
}

TEST(FollowMotionPath, LoopsBackwardsFacingTheWayItGoes) {
  engine::Engine e;
  const std::vector<vec3> square{vec3(0.f), vec3(10.f, 0.f, 0.f), vec3(10.f, 0.f, 10.f), vec3(0.f, 0.f, 10.f),
                                 vec3(0.f)};
  auto f = makeFollower(e, square, -8.f, true, 0.25f);
  e.runFrame(kPhysicsFrame);
  vec3 prev = f.object->transform().position();
  for (int i = 0; i < 400; ++i) {  // 8 s at 8 m/s: well over one lap of about 40 m
    e.runFrame(kPhysicsFrame);
    const vec3 p = f.object->transform().position();
    ASSERT_GE(f.mover->position(), 0.f);
    ASSERT_LT(f.mover->position(), 1.f);
    EXPECT_GT(glm::dot(f.object->transform().forward(), p - prev), 0.f) << "step " << i;
    prev = p;
  }
  EXPECT_TRUE(f.mover->enabled());
}

// Step speeds (m/s) of an object over a run of frames.
template <class Step>
std::vector<float> stepSpeeds(engine::SceneObject& o, int frames, double dt, const Step& step) {
  std::vector<float> out;
  vec3 prev = o.transform().position();
  for (int i = 0; i < frames; ++i) {
    step();
    const vec3 p = o.transform().position();
    out.push_back(glm::length(p - prev) / static_cast<float>(dt));
    prev = p;
  }
  return out;
}

// Sections of about 3, 17 and 25 m: the first and last stretches differ eightfold.
const std::vector<vec3> kStretches{{0.f, 0.f, 0.f}, {0.f, 0.f, 3.f}, {4.f, 0.f, 20.f}, {4.f, 0.f, 45.f}};

// Mean of each run of `window` speeds.
std::vector<float> windowMeans(const std::vector<float>& speeds, size_t window) {
  std::vector<float> out;
  for (size_t i = 0; i + window <= speeds.size(); i += window) {
    float sum = 0.f;
    for (size_t k = i; k < i + window; ++k) sum += speeds[k];
    out.push_back(sum / static_cast<float>(window));
  }
  return out;
}

TEST(MotionMovers, FollowerKeepsItsPaceWhereTheFlightSpeedsUp) {
  engine::Engine e;
  auto f = makeFollower(e, kStretches, 4.f, false);
  e.runFrame(kPhysicsFrame);
  const float total = f.path->length();
  const int frames = static_cast<int>(total / 4.f / kPhysicsFrame) - 2;  // stay short of the end
  auto follower = stepSpeeds(*f.object, frames, kPhysicsFrame, [&] { e.runFrame(kPhysicsFrame); });
  // Each step is near the set speed (the table's ten samples per section leave a ripple);
  // over half a second the pace is steady.
  for (float s : follower) EXPECT_NEAR(s, 4.f, 0.4f);
  for (float s : windowMeans(follower, 25)) EXPECT_NEAR(s, 4.f, 0.08f);

  // The same curve flown by parameter: the 3 m stretch passes in the time of a 25 m one.
  engine::Engine e2;
  auto& cam = e2.create("Camera");
  auto& flight = cam.add<game::CamCast>();
  flight.Path = sceneObjects(e2, kStretches);
  flight.speed = 0.1f;
  e2.runFrame(kPhysicsFrame);
  auto flown = windowMeans(stepSpeeds(cam, 490, kPhysicsFrame, [&] { e2.runFrame(kPhysicsFrame); }), 25);
  const auto [lo, hi] = std::minmax_element(flown.begin(), flown.end());
  EXPECT_GT(*hi / *lo, 4.f);
  EXPECT_GT(flown.back(), 2.f * flown.front());  // faster on the long last stretch
}

TEST(itweenDene, CirclesALoopAtPathVelocity) {
  engine::Engine e;
  const std::vector<vec3> loop{vec3(0.f), vec3(30.f, 0.f, 0.f), vec3(30.f, 0.f, 5.f), vec3(0.f, 0.f, 5.f), vec3(0.f)};
  auto& o = e.create("Drone");
  auto& mover = o.add<game::itweenDene>();
  mover.waypointArray = sceneObjects(e, loop);
  mover.percentsPerSecond = 0.1f;
  run(e, 30, kFrame);  // settle onto the path from wherever it stood
  const float v = mover.speed();
  EXPECT_NEAR(v, engine::pathLength(mover.waypointArray) * 0.1f, 1e-4f);
  auto speeds = stepSpeeds(o, 1200, kFrame, [&] { e.runFrame(kFrame); });  // two laps
  for (float s : speeds) EXPECT_NEAR(s, v, v * 0.1f);
  for (float s : speeds) ASSERT_TRUE(std::isfinite(s));
}

TEST(itweenDene, StandsStillWhilePaused) {
  engine::Engine e;
  auto& o = e.create("Drone");
  auto& mover = o.add<game::itweenDene>();
  mover.waypointArray = sceneObjects(e, {vec3(0.f), vec3(10.f, 0.f, 0.f), vec3(10.f, 0.f, 10.f)});
  run(e, 20, kFrame);
  const vec3 before = o.transform().position();
  e.clock().setTimeScale(0.f);
  run(e, 20, kFrame);
  EXPECT_EQ(o.transform().position(), before);
  e.clock().setTimeScale(1.f);
  run(e, 5, kFrame);
  EXPECT_TRUE(std::isfinite(mover.pathPercent()));
  EXPECT_GT(glm::length(o.transform().position() - before), 0.f);
}

TEST(CamCast, FlightReachesItsEndLookingWhereItIsTold) {
  const std::vector<vec3> pts{vec3(0.f, 5.f, -20.f), vec3(10.f, 8.f, 0.f), vec3(0.f, 6.f, 20.f)};
  engine::Engine e;
  auto& target = e.create("Car");
  target.transform().setPosition(vec3(0.f, 0.5f, 0.f));
  struct Case {
    bool useTarget, lookLine;
  };
  for (Case c : {Case{true, false}, Case{false, true}, Case{false, false}}) {
    auto& cam = e.create("Camera");
    cam.transform().setEuler(vec3(0.f, 45.f, 0.f));
    const vec3 startForward = cam.transform().forward();
    auto& flight = cam.add<game::CamCast>();
    flight.Path = sceneObjects(e, pts);
    flight.speed = 0.5f;
    if (c.useTarget) flight.LookAtTarget = &target;
    flight.lookLine = c.lookLine;
    run(e, 120, kFrame);  // 2 s at half the path per second
    EXPECT_NEAR(flight.percent, 1.f, 1e-4f);
    const vec3 p = cam.transform().position();
    EXPECT_NEAR(glm::length(p - pts.back()), 0.f, 1e-2f);
    const vec3 f = cam.transform().forward();
    if (c.useTarget) {
      EXPECT_NEAR(glm::dot(f, glm::normalize(target.transform().position() - p)), 1.f, 1e-4f);
    } else if (c.lookLine) {
      EXPECT_NEAR(glm::dot(f, glm::normalize(engine::pointOnPath(flight.Path, flight.percent + 0.01f) - p)), 1.f,
                  1e-4f);
    } else {
      EXPECT_NEAR(glm::dot(f, startForward), 1.f, 1e-5f);
    }
    // No wrap: the flight goes on along the curve's continuation past the last point.
    run(e, 12, kFrame);
    EXPECT_GT(flight.percent, 1.f);
    EXPECT_GT(cam.transform().position().z, pts.back().z);
    e.destroy(cam);
  }
}

}  // namespace
