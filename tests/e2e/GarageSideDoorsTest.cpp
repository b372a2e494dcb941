// The side doors of the car whose gadgets list them, in the assembled garage: the roof
// button swings them up (each door panel following its hinge) and closes them again.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/store/store.h"
#include "game/cabin/SideDoors.h"
#include "play_drive.h"

namespace {

using play_test::PlayDrive;

TEST(GarageSideDoors, TheRoofButtonSwingsTheDoorsUpAndBack) {
  PlayDrive d({{"CurrentCar", 8}, {"Car0", 1}}, 1, "MainMenu");
  d.run(60);
  // The displayed car: the one model shown in the garage.
  engine::SceneObject* car = nullptr;
  for (auto& m : d.find("Cars")->children())
    if (m->activeSelf()) car = m.get();
  ASSERT_NE(car, nullptr);
  auto* doors = car->getInChildren<game::SideDoors>(true);
  ASSERT_NE(doors, nullptr) << "the displayed car has no doors";
  ASSERT_TRUE(d.find("SunRoofIcon") && d.find("SunRoofIcon")->activeInHierarchy()) << "no button for them";

  struct Door {
    engine::SceneObject* panel;
    engine::vec3 closed;
  };
  std::vector<Door> panels;
  for (const char* name : {"DoorL", "DoorR"}) {
    engine::SceneObject* door = car->findDescendant(name);
    ASSERT_NE(door, nullptr) << name;
    engine::SceneObject* panel = door->findChild("Panel");
    panels.push_back({panel, car->transform().inverseTransformPoint(panel->transform().position())});
  }

  d.press("SunRoofIcon", 4 * 60);
  EXPECT_EQ(d.lastTraced("doors"), "open");
  EXPECT_FLOAT_EQ(doors->angle(), doors->OpenAngle);
  std::vector<engine::vec3> opened;
  for (const Door& p : panels) {
    opened.push_back(car->transform().inverseTransformPoint(p.panel->transform().position()));
    EXPECT_GT(opened.back().y, p.closed.y + 0.2f) << "up";
  }
  // Mirror images of each other, each on its own side: neither swings into the cabin.
  EXPECT_NEAR(opened[0].x, -opened[1].x, 1e-3f);
  EXPECT_NEAR(opened[0].y, opened[1].y, 1e-3f);
  EXPECT_LT(opened[0].x, -0.5f);

  d.press("SunRoofIcon", 4 * 60);
  EXPECT_EQ(d.lastTraced("doors"), "closed");
  for (const Door& p : panels) {
    const engine::vec3 back = car->transform().inverseTransformPoint(p.panel->transform().position());
    EXPECT_NEAR(glm::length(back - p.closed), 0.f, 1e-3f);
  }
}

}  // namespace
