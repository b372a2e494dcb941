// Looking around the cabin of the assembled play scene on a desktop: the mouse dragged
// with its button held, and the look keys (Q, E; a pad's right stick arrives as them),
// turn the view up to 60 degrees, and it springs back straight a second after.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/cabin/ChamRotator.h"
#include "play_drive.h"

namespace {

using play_test::PlayDrive;

// The view's turn: the yaw of the camera's holder, degrees (negative looks left).
float yaw(PlayDrive& d) {
  auto* look = d.find("CamRota")->get<game::ChamRotator>();
  engine::SceneObject* holder = look->MyCam.get();
  EXPECT_NE(holder, nullptr);
  float y = holder ? holder->transform().localEuler().y : 0.f;
  return y > 180.f ? y - 360.f : y;
}

TEST(PlayLookAround, MouseDragAndLookKeysTurnTheViewWhichSpringsBack) {
  // A drag to the right, 300 pixels over 15 frames, over open road.
  std::string drag = "0 mouse move 700 420\n1 mouse down\n";
  for (int i = 1; i <= 15; ++i)
    drag += std::to_string(1 + i) + " mouse move " + std::to_string(700 + 20 * i) + " 420\n";
  drag += "17 mouse up\n";
  struct Case {
    const char* what;
    std::string script;
    int frames;
    bool left;
  } cases[] = {
      {"mouse drag right looks left", drag, 18, true},
      {"E held looks right", "0 key down e\n30 key up e\n", 31, false},
      {"Q held looks left", "0 key down q\n30 key up q\n", 31, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayDrive d;
    d.run(30);
    ASSERT_NEAR(yaw(d), 0.f, 0.01f);
    d.run(c.frames, c.script);
    const float turned = yaw(d);
    EXPECT_GT(std::fabs(turned), 20.f);
    EXPECT_LE(std::fabs(turned), 60.01f);
    EXPECT_EQ(turned < 0.f, c.left);
    // Held for a second after the last input, then straight ahead again.
    d.run(40);
    EXPECT_GT(std::fabs(yaw(d)), 10.f);
    d.run(90);
    EXPECT_NEAR(yaw(d), 0.f, 0.5f);
  }
}

TEST(PlayLookAround, AHeldLookKeyStopsAtSixtyDegreesAndAStillMouseDoesNotTurn) {
  PlayDrive d;
  d.run(30, "0 key down q\n");
  d.run(60);
  EXPECT_NEAR(yaw(d), -60.f, 0.5f);
  d.run(200, "0 key up q\n");
  EXPECT_NEAR(yaw(d), 0.f, 0.5f);
  // A button held without moving (a click held on a control) leaves the view alone.
  d.run(60, "0 mouse move 700 420\n1 mouse down\n59 mouse up\n");
  EXPECT_NEAR(yaw(d), 0.f, 0.01f);
}

}  // namespace
