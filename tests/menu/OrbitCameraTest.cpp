/*
 * Runs an orbit camera and an icon tied to a world point inside a real engine, one simulated frame
 * at a time. The fixture stands the camera six units from its target; tests queue touch or mouse
 * events after beginFrame, call runFrame, then read the camera's public fields and its transform.
 * The camera overwrites some of those fields in its first frame, so angles that should last are
 * written after it. The final test builds an engine of its own and compares the icon's canvas
 * position with the main camera's projection.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/menu/OrbitCamera.h"
#include "game/menu/Targetter.h"

namespace {

constexpr double kDt = 1.0 / 60;

class Orbit : public ::testing::Test {
 protected:
  engine::Engine e;
  engine::SceneObject* target = nullptr;
  engine::SceneObject* camObj = nullptr;
  game::OrbitCamera* cam = nullptr;

  Orbit() {
    target = &e.create("LookAt");
    target->transform().setPosition({0.f, 1.f, 0.f});
    camObj = &e.create("GarageCamera");
    camObj->transform().setPosition({0.f, 1.f, -6.f});
    cam = &camObj->add<game::OrbitCamera>();
    cam->TargetLookAt = target;
    cam->DistanceMin = 2.f;
    cam->DistanceMax = 10.f;  // the garage forces 4.4
    cam->Y_MinLimit = -10.f;
    cam->Y_MaxLimit = 60.f;
    cam->X_MouseSensitivity = 0.5f;
    cam->Y_MouseSensitivity = 0.25f;
    cam->MouseWheelSensitivity = 0.01f;
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      e.input().beginFrame();
      e.runFrame(kDt);
    }
  }
  // Takes three frames: both fingers land, both move, both lift. They must be down for a frame
  // before moving, so that there is an earlier separation to compare with. They lift where the
  // move ended, so the last frame adds no zoom. For pinch(100, 400) the fingers go from x 590 and
  // 690 to 440 and 840.
  void pinch(float fromSeparation, float toSeparation) {
    e.input().beginFrame();
    e.input().touchBegin(1, {640.f - fromSeparation / 2, 360.f});
    e.input().touchBegin(2, {640.f + fromSeparation / 2, 360.f});
    e.runFrame(kDt);
    e.input().beginFrame();
    e.input().touchMove(1, {640.f - toSeparation / 2, 360.f});
    e.input().touchMove(2, {640.f + toSeparation / 2, 360.f});
    e.runFrame(kDt);
    e.input().beginFrame();
    e.input().touchEnd(1, {640.f - toSeparation / 2, 360.f});
    e.input().touchEnd(2, {640.f + toSeparation / 2, 360.f});
    e.runFrame(kDt);
  }
};

TEST_F(Orbit, StartForcesTheZoomLimitAndResetsTheAngles) {
  cam->mouseX = 50.f;
  frame();
  EXPECT_FLOAT_EQ(cam->startingDistance, 6.f);
  EXPECT_FLOAT_EQ(cam->DistanceMax, 4.4f);
  EXPECT_FLOAT_EQ(cam->desiredDistance, 4.4f);
  EXPECT_TRUE(cam->Work);
  EXPECT_FLOAT_EQ(cam->mouseX, 0.f);

  pinch(100.f, 400.f);                            // spread: zoom in by 3
  EXPECT_NEAR(cam->desiredDistance, 2.f, 1e-4f);  // 4.4 - 3 clamped to DistanceMin
  // The separation shrinks by 400, and 400 * 0.01 would take the distance from 2 to 6. The limit
  // of 4.4 stops it, not the 10 set by the fixture.
  pinch(500.f, 100.f);                            // together: zoom out
  EXPECT_FLOAT_EQ(cam->desiredDistance, 4.4f);
  frame();  // the lifted fingers are gone
  EXPECT_FALSE(cam->Zooming);
}

TEST_F(Orbit, PinchZoomsBySeparationChange) {
  frame();
  // 100 more pixels at 0.01 each give a step of 1, which stays between the limits, so the result
  // is the plain 4.4 - 1.
  pinch(300.f, 400.f);
  EXPECT_NEAR(cam->desiredDistance, 3.4f, 1e-4f);
}

TEST_F(Orbit, GlidesInFromTheOriginWithoutOvershoot) {
  frame();
  // Close to the origin after one frame, then settling at the orbit point.
  EXPECT_LT(glm::length(cam->position), 1.5f);
  float lastDistance = cam->Distance;
  // Checking each frame catches an overshoot that has already been corrected by the time the
  // camera settles.
  for (int i = 0; i < 600; ++i) {
    frame();
    EXPECT_LE(cam->Distance, lastDistance + 1e-5f);  // 6 -> 4.4, never below
    EXPECT_GE(cam->Distance, 4.4f - 1e-4f);
    lastDistance = cam->Distance;
  }
  EXPECT_NEAR(cam->Distance, 4.4f, 1e-3f);
  EXPECT_NEAR(glm::distance(camObj->transform().position(), target->transform().position()), 4.4f, 1e-2f);
  // Looking at the car.
  engine::vec3 toTarget = glm::normalize(target->transform().position() - camObj->transform().position());
  EXPECT_NEAR(glm::dot(camObj->transform().forward(), toTarget), 1.f, 1e-4f);
}

TEST_F(Orbit, OwnersSwingTheViewWithoutTouches) {
  frame();
  cam->mouseX = 315.1291f;
  cam->mouseY = 20.f;
  frame(600);
  // With both angles at zero the camera sits 4.4 units along -Z from the target; pitch and yaw
  // turn that offset around it.
  engine::vec3 expected =
      target->transform().position() + engine::eulerToQuat({20.f, 315.1291f, 0.f}) * engine::vec3(0.f, 0.f, -4.4f);
  EXPECT_NEAR(glm::distance(camObj->transform().position(), expected), 0.f, 1e-2f);
}

TEST_F(Orbit, DragOrbitsAndPitchIsLimited) {
  frame();
  e.input().beginFrame();
  e.input().mouseMove({100.f, 300.f});
  e.input().mouseButton(true);
  e.runFrame(kDt);
  e.input().beginFrame();
  e.input().mouseMove({140.f, 280.f});
  e.runFrame(kDt);
  EXPECT_FLOAT_EQ(cam->mouseX, 20.f);  // -= 0.5 * (100 - 140)
  EXPECT_FLOAT_EQ(cam->mouseY, 5.f);   // += 0.25 * (300 - 280)
  e.input().beginFrame();
  // 2280 pixels at 0.25 would add 570 degrees to the 5 already there; Y_MaxLimit holds the pitch
  // at 60.
  e.input().mouseMove({140.f, -2000.f});
  e.runFrame(kDt);
  EXPECT_FLOAT_EQ(cam->mouseY, 60.f);
}

TEST_F(Orbit, TwoFingersZoomInsteadOfOrbiting) {
  frame();
  e.input().beginFrame();
  e.input().touchBegin(1, {100.f, 300.f});
  e.runFrame(kDt);
  e.input().beginFrame();
  e.input().touchBegin(2, {600.f, 300.f});
  // As a one-finger drag these 50 pixels would turn the view by 25 degrees. The second finger
  // lands in the same frame, and that alone must stop the orbiting.
  e.input().touchMove(1, {150.f, 300.f});
  e.runFrame(kDt);
  EXPECT_TRUE(cam->Zooming);
  EXPECT_FLOAT_EQ(cam->mouseX, 0.f);
}

TEST_F(Orbit, FrozenCameraIgnoresInputAndStaysPut) {
  frame(30);
  cam->Work = false;
  engine::vec3 before = camObj->transform().position();
  cam->mouseX = 90.f;
  pinch(100.f, 400.f);
  frame(30);
  EXPECT_EQ(camObj->transform().position(), before);
  EXPECT_FLOAT_EQ(cam->desiredDistance, 4.4f);
}

TEST_F(Orbit, ResetGoesBackToTheStartingView) {
  frame();
  cam->mouseX = 30.f;
  cam->mouseY = 10.f;
  cam->Reset();
  EXPECT_FLOAT_EQ(cam->mouseX, 0.f);
  EXPECT_FLOAT_EQ(cam->mouseY, 0.f);
  // Reset restores the distance measured at the start, even though 6 lies beyond the lowered
  // DistanceMax of 4.4.
  EXPECT_FLOAT_EQ(cam->Distance, 6.f);
  EXPECT_FLOAT_EQ(cam->desiredDistance, 6.f);
}

TEST(IconAnchor, IconSitsOverItsAnchorRelativeToTheCanvasCentre) {
  engine::Engine e;
  auto& camObj = e.create("Main Camera");
  camObj.setTag("MainCamera");
  auto& camera = camObj.add<engine::Camera>();
  auto& canvasObj = e.create("Canvas");
  auto& canvas = canvasObj.add<engine::UiCanvas>();
  auto& iconObj = canvasObj.createChild("Icon");
  auto& iconRect = iconObj.add<engine::UiRect>();
  auto& anchor = e.create("HazarIconPoint");
  auto& icon = iconObj.add<game::Targetter>();
  icon.UI_Element = &iconRect;
  icon.WorldObject = &anchor;

  struct Case {
    engine::vec3 at;
  };
  // The last point lies behind the camera; the same formula is expected to hold there.
  for (Case c : {Case{{0.f, 0.f, 10.f}}, Case{{2.f, 1.f, 10.f}}, Case{{2.f, 1.f, -10.f}}}) {
    anchor.transform().setPosition(c.at);
    e.runFrame(kDt);
    engine::vec3 v = camera.worldToViewportPoint(c.at);
    engine::vec2 size = canvas.canvasSize();
    // Viewport coordinates start at a corner and anchored ones at the canvas centre, so half the
    // size comes off: a viewport x of 0.5 gives 0.
    engine::vec2 expected{v.x * size.x - size.x / 2, v.y * size.y - size.y / 2};
    EXPECT_NEAR(iconRect.anchoredPosition().x, expected.x, 1e-3f);
    EXPECT_NEAR(iconRect.anchoredPosition().y, expected.y, 1e-3f);
  }
  anchor.transform().setPosition({0.f, 0.f, 10.f});
  e.runFrame(kDt);
  EXPECT_NEAR(glm::length(iconRect.anchoredPosition()), 0.f, 1e-3f);
}

}  // namespace
