/*
 * Checks the rotation convention, the conversion between local and world placement, and a few
 * small math helpers against values worked out by hand. Forward is +z, right is +x and up is +y,
 * with angles in degrees. Placement tests set values on one object of a parent and child pair and
 * read the result from the other, so they depend on scale, rotation and position being applied in
 * that order.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"

using namespace engine;

namespace {

// Compares plain numbers for each component. Angles get no wrap-around, so 359.9999 and 0 count as
// far apart.
void expectNear(const vec3& a, const vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, EulerAnglesTurnLikeTheRoadData) {
  struct Case {
    vec3 euler;
    vec3 forward;
  };
  const Case cases[] = {
      {{0, 90, 0}, {1, 0, 0}},    // yaw right
      {{0, -90, 0}, {-1, 0, 0}},  // yaw left
      {{90, 0, 0}, {0, -1, 0}},   // pitch down
      {{0, 0, 90}, {0, 0, 1}},    // roll keeps forward
  };
  for (const auto& c : cases) expectNear(eulerToQuat(c.euler) * kWorldForward, c.forward);
  // Roll leaves forward alone, so its direction shows only on another axis: 90 degrees turns right
  // into up.
  expectNear(eulerToQuat({0, 0, 90}) * kWorldRight, {0, 1, 0});
}

TEST(Transform, EulerRoundTripAndHint) {
  const vec3 cases[] = {{10, 20, 30}, {350, 45, 0}, {0, 270, 0}, {80, 10, 300}};
  // The angles come back in the range from 0 to 360, so 350 must not return as -10.
  for (const auto& c : cases) expectNear(quatToEuler(eulerToQuat(c)), c, 1e-2f);
  Engine e;
  SceneObject& o = e.create();
  o.transform().setLocalEuler(vec3(0, 0, -40));
  // Working the angles out from the rotation would give 320, so the values that were set have to
  // be remembered.
  EXPECT_EQ(o.transform().localEuler(), vec3(0, 0, -40));  // read back as set
}

TEST(Transform, WorldPlacementThroughParents) {
  Engine e;
  SceneObject& parent = e.create("P");
  parent.transform().setLocalPosition({10, 0, 0});
  parent.transform().setLocalEuler({0, 90, 0});
  parent.transform().setLocalScale(vec3(2));
  SceneObject& child = parent.createChild("C");
  child.transform().setLocalPosition({0, 0, 1});
  // The local (0, 0, 1) is scaled by 2 to (0, 0, 2), turned by the yaw of 90 to (2, 0, 0), then
  // moved by 10 along x to 12.
  expectNear(child.transform().position(), {12, 0, 0});
  expectNear(child.transform().forward(), {1, 0, 0});
  expectNear(parent.transform().transformPoint({0, 0, 1}), {12, 0, 0});
  expectNear(parent.transform().inverseTransformPoint({12, 0, 0}), {0, 0, 1});
  // A direction is only turned: with the parent's scale and position it would be (12, 0, 0)
  // instead.
  expectNear(parent.transform().transformDirection({0, 0, 1}), {1, 0, 0});
  child.transform().setPosition({10, 5, 0});
  expectNear(child.transform().position(), {10, 5, 0});
}

TEST(Transform, SetParentKeepsWorldPlacement) {
  Engine e;
  SceneObject& road = e.create("Road");
  road.transform().setPosition({0, 0, 500});
  SceneObject& car = e.create("Car");
  car.transform().setPosition({1, 0, 700});
  car.transform().setEuler({0, 30, 0});
  car.setParent(&road);
  // 700 in the world less the road's 500 leaves 200 along the road.
  expectNear(car.transform().localPosition(), {1, 0, 200});
  // Move the road back by 500 with the car on it, then detach: the car moved too.
  road.transform().translate({0, 0, -500});
  car.setParent(nullptr);
  expectNear(car.transform().position(), {1, 0, 200});
  expectNear(car.transform().euler(), {0, 30, 0}, 1e-3f);
  // Without keeping the world placement, the local one stays.
  SceneObject& other = e.create("Other");
  other.transform().setPosition({0, 0, 50});
  car.setParent(&other, false);
  // The car keeps its local z of 200, and the new parent adds its 50.
  expectNear(car.transform().position(), {1, 0, 250});
}

TEST(Transform, LookAtPointsForward) {
  Engine e;
  SceneObject& cam = e.create();
  cam.transform().setPosition({0, 2, 0});
  cam.transform().lookAt({10, 2, 10});
  // The target is at the camera's own height, so the view is level and up stays exactly +y.
  expectNear(cam.transform().forward(), glm::normalize(vec3(1, 0, 1)));
  expectNear(cam.transform().up(), {0, 1, 0});
}

TEST(MathIdioms, MoveTowardLandsExactly) {
  EXPECT_EQ(moveToward(0.f, 40.f, 30.f), 30.f);
  // 30 + 30 would overshoot, so the result stops at the target of 40.
  EXPECT_EQ(moveToward(30.f, 40.f, 30.f), 40.f);
  EXPECT_EQ(moveToward(40.f, 0.f, 100.f), 0.f);
  EXPECT_EQ(approach(0.f, 10.f, 2.f), 10.f);  // fraction clamped to 1
  EXPECT_EQ(approach(0.f, 10.f, 0.25f), 2.5f);
  // A vector this short gives zero instead of a unit vector with a meaningless direction.
  EXPECT_EQ(safeNormalize(vec3(0, 0, 1e-6f)), vec3(0));
}

}  // namespace
