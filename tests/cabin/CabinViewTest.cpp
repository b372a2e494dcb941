// The cabin view: the driver's hands and the mirrors following their stored options and
// the options' messages, and the look-around by dragging a finger.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/store/store.h"
#include "game/cabin/ChamRotator.h"
#include "game/cabin/HandToggle.h"
#include "game/cabin/MirrorToggle.h"

namespace {

constexpr double kDt = 1.0 / 64;
constexpr float kFrame = static_cast<float>(kDt);

struct CabinPart {
  const char* key;  // stored option
  const char* tag;  // where the options panel sends its message
  std::function<void(engine::SceneObject&)> add;
  std::function<void(engine::SceneObject&, int)> message;
};

TEST(CabinParts, ShownExactlyWhenTheirOptionIsOne) {
  CabinPart parts[] = {
      {"Hands", "Hands", [](engine::SceneObject& o) { o.add<game::HandToggle>(); },
       [](engine::SceneObject& o, int x) { o.get<game::HandToggle>()->Hands(x); }},
      {"Mirror", "Mirrors", [](engine::SceneObject& o) { o.add<game::MirrorToggle>(); },
       [](engine::SceneObject& o, int x) { o.get<game::MirrorToggle>()->Mirrors(x); }},
  };
  for (const CabinPart& p : parts) {
    for (int stored : {0, 1, 2}) {
      SCOPED_TRACE(std::string(p.key) + "=" + std::to_string(stored));
      engine::Engine e;
      e.store().setInt(p.key, stored);
      engine::SceneObject& holder = e.create(p.tag);
      holder.setTag(p.tag);
      engine::SceneObject& shown = holder.createChild("Part");
      holder.createChild("Other");
      p.add(holder);
      e.runFrame(kDt);
      EXPECT_EQ(shown.activeSelf(), stored == 1);
      EXPECT_TRUE(holder.child(1)->activeSelf());  // only the first child follows

      // The option toggled during the drive applies at once.
      p.message(*e.findWithTag(p.tag), stored == 1 ? 0 : 1);
      EXPECT_EQ(shown.activeSelf(), stored != 1);
    }
  }
}

TEST(CabinParts, AbsentOptionHidesAndAPartWithoutChildrenIsHarmless) {
  engine::Engine e;
  engine::SceneObject& hands = e.create("Hands");
  engine::SceneObject& inner = hands.createChild("Hands");
  hands.add<game::HandToggle>();
  auto& bare = e.create("Mirrors").add<game::MirrorToggle>();  // nothing under it
  e.runFrame(kDt);
  EXPECT_FALSE(inner.activeSelf());  // never stored: read as 0
  bare.Mirrors(1);
  e.runFrame(kDt);
  EXPECT_EQ(bare.object().childCount(), 0u);
}

struct LookRig {
  engine::Engine e;
  engine::SceneObject* cam = nullptr;
  game::ChamRotator* look = nullptr;
  engine::vec2 finger{600.f, 200.f};

  LookRig() {
    cam = &e.create("CamPar");
    look = &e.create("CamRota").add<game::ChamRotator>();
    look->MyCam = cam;
  }
  float camYaw() const {
    float y = engine::quatToEuler(cam->transform().localRotation()).y;
    return y > 180.f ? y - 360.f : y;
  }
  // One frame with the finger moved by dx pixels (0: resting).
  void drag(float dx) {
    e.input().beginFrame();
    finger.x += dx;
    if (dx != 0.f) e.input().touchMove(1, finger);
    e.runFrame(kDt);
  }
  void idle(int n) {
    for (int i = 0; i < n; ++i) {
      e.input().beginFrame();
      e.runFrame(kDt);
    }
  }
};

TEST(ChamRotator, DragTurnsTheViewTheOtherWayWithinSixtyDegrees) {
  LookRig r;
  r.e.input().touchBegin(1, r.finger);
  r.drag(8.f);  // right: the view turns left
  EXPECT_FLOAT_EQ(r.look->Angle, -8.f * kFrame * 10.f);
  EXPECT_FLOAT_EQ(r.look->bakici, r.look->Angle * kFrame * 10.f);
  EXPECT_NEAR(r.camYaw(), r.look->bakici, 1e-3);
  EXPECT_FLOAT_EQ(r.look->timer, 1.f - kFrame);  // set by the touch, then counted down

  for (int i = 0; i < 200; ++i) r.drag(40.f);
  EXPECT_FLOAT_EQ(r.look->Angle, -60.f);
  EXPECT_NEAR(r.camYaw(), -60.f, 0.5f);
  for (int i = 0; i < 400; ++i) r.drag(-40.f);
  EXPECT_FLOAT_EQ(r.look->Angle, 60.f);
}

TEST(ChamRotator, SpringsBackASecondAfterTheLastTouch) {
  LookRig r;
  r.e.input().touchBegin(1, r.finger);
  for (int i = 0; i < 10; ++i) r.drag(20.f);
  float held = r.look->Angle;
  ASSERT_LT(held, -20.f);

  r.e.input().beginFrame();
  r.e.input().touchEnd(1, r.finger);
  r.e.runFrame(kDt);  // the lifting frame still counts as a touch
  r.idle(60);         // under a second: the view stays where it was
  EXPECT_FLOAT_EQ(r.look->Angle, held);
  r.idle(8);
  EXPECT_GT(r.look->Angle, held);
  r.idle(200);
  EXPECT_NEAR(r.look->Angle, 0.f, 1e-3);
  EXPECT_NEAR(r.camYaw(), 0.f, 1e-3);
  EXPECT_FLOAT_EQ(r.look->bakici, r.look->Angle);
}

// A finger resting on a pedal does not turn the view, but holds it; one sliding does.
TEST(ChamRotator, RestingFingerHoldsTheViewAndASlidingOneTurnsIt) {
  LookRig r;
  r.e.input().touchBegin(1, r.finger);
  r.drag(0.f);
  EXPECT_FLOAT_EQ(r.look->Angle, 0.f);
  for (int i = 0; i < 5; ++i) r.drag(-30.f);
  float turned = r.look->Angle;
  EXPECT_GT(turned, 0.f);
  for (int i = 0; i < 64 * 3; ++i) r.drag(0.f);  // resting for 3 s
  EXPECT_FLOAT_EQ(r.look->Angle, turned);
  EXPECT_NEAR(r.look->bakici, turned, 1e-3);
}

TEST(ChamRotator, WithoutCameraHolderNothingMoves) {
  LookRig r;
  r.look->MyCam.reset();
  r.e.input().touchBegin(1, r.finger);
  for (int i = 0; i < 10; ++i) r.drag(20.f);
  EXPECT_FLOAT_EQ(r.look->Angle, 0.f);
  EXPECT_FLOAT_EQ(r.look->timer, 0.8f);
}

}  // namespace
