/*
 * Checks pointOnPath, which maps t from 0 to 1 onto a smooth curve through a list of points, and
 * pathLength, which measures that curve. Sections share t equally whatever their length, and t
 * outside the range still gives a point. The same calls take plain vectors or points tied to scene
 * objects; the last test moves those objects between calls and puts a car on the path.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/path/path_curve.h"

using namespace engine;

namespace {

TEST(PathCurve, TwoPointsMakeAStraightSegment) {
  std::vector<vec3> p{{0, 0, 0}, {0, 0, 10}};
  EXPECT_EQ(pointOnPath(p, 0.5f), vec3(0, 0, 5));
  EXPECT_EQ(pointOnPath(p, 0.f), p[0]);
  EXPECT_EQ(pointOnPath(p, 1.f), p[1]);
}

TEST(PathCurve, EvenlySpacedPointsAreHitExactly) {
  std::vector<vec3> p{{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {0, 0, 30}};
  EXPECT_EQ(pointOnPath(p, 1.f / 3.f), vec3(0, 0, 10));
  EXPECT_EQ(pointOnPath(p, 1.f), vec3(0, 0, 30));
  EXPECT_EQ(pointOnPath(p, 0.f), vec3(0, 0, 0));
}

TEST(PathCurve, EverySectionGetsAnEqualShareOfT) {
  // A short first section and a long second one: t = 0.5 is still the middle point.
  std::vector<vec3> p{{0, 0, 0}, {0, 0, 1}, {0, 0, 100}};
  EXPECT_EQ(pointOnPath(p, 0.5f), vec3(0, 0, 1));
}

TEST(PathCurve, ContinuesBeyondTheEnd) {
  std::vector<vec3> p{{0, 0, 0}, {0, 0, 10}, {0, 0, 20}};
  vec3 beyond = pointOnPath(p, 1.01f);
  EXPECT_GT(beyond.z, 20.f);
  // Two sections share t, so 0.01 past the end is 0.02 of a section; at 10 units each that is 0.2
  // beyond 20.
  EXPECT_NEAR(beyond.z, 20.2f, 1e-3f);
}

TEST(PathCurve, LengthOfAStraightPath) {
  std::vector<vec3> p{{0, 0, 0}, {0, 0, 50}, {0, 0, 100}};
  EXPECT_NEAR(pathLength(p), 100.f, 1e-3f);
  std::vector<vec3> one{{1, 2, 3}};
  EXPECT_EQ(pathLength(one), 0.f);
}

TEST(PathCurve, ClosedPathLoopsSmoothly) {
  // Equal first and last points are what make a path closed; below, shifting the last by 0.5 is
  // enough to open it.
  std::vector<vec3> p{{0, 0, 0}, {10, 0, 10}, {0, 0, 20}, {-10, 0, 10}, {0, 0, 0}};
  // Leaving and re-entering the shared point: the directions agree (no kink).
  vec3 out = glm::normalize(pointOnPath(p, 0.001f) - pointOnPath(p, 0.f));
  vec3 in = glm::normalize(pointOnPath(p, 1.f) - pointOnPath(p, 0.999f));
  EXPECT_GT(glm::dot(out, in), 0.999f);
  // An open path with the same shape but different ends bends differently at its start.
  std::vector<vec3> open{{0, 0, 0}, {10, 0, 10}, {0, 0, 20}, {-10, 0, 10}, {0, 0, 0.5f}};
  vec3 openOut = glm::normalize(pointOnPath(open, 0.001f) - pointOnPath(open, 0.f));
  EXPECT_LT(glm::dot(openOut, in), 0.99f);
}

TEST(PathCurve, NegativeTDoesNotReadOutOfRange) {
  std::vector<vec3> p{{0, 0, 0}, {0, 0, 10}, {0, 0, 20}};
  vec3 before = pointOnPath(p, -0.1f);
  EXPECT_LT(before.z, 0.f);
}

TEST(PathCurve, SceneObjectPointsAreReadAtEachCall) {
  Engine e;
  SceneObject& road = e.create("Road");
  ControlPoints pts;
  for (int i = 0; i < 3; ++i) {
    SceneObject& c = road.createChild("P" + std::to_string(i));
    c.transform().setLocalPosition(vec3(0, 0, 250.f * i));
    pts.emplace_back(c);
  }
  EXPECT_EQ(pointOnPath(pts, 1.f), vec3(0, 0, 500));
  // Moving the parent carries its children along: the last point goes from z 500 to 0, the middle
  // one from 250 to -250.
  road.transform().translate({0, 0, -500});
  EXPECT_EQ(pointOnPath(pts, 1.f), vec3(0, 0, 0));
  EXPECT_NEAR(pathLength(pts), 500.f, 1e-2f);
  SceneObject& car = e.create("Car");
  car.transform().setEuler({0, 45, 0});
  putOnPath(car, pts, 0.5f);
  EXPECT_EQ(car.transform().position(), vec3(0, 0, -250));
  // putOnPath moves the car but leaves its turn of 45 degrees alone.
  EXPECT_NEAR(car.transform().euler().y, 45.f, 1e-3f);
}

}  // namespace
