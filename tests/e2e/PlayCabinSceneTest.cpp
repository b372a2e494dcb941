// The assembled play scene's cabin: what the options switch on must be where the driver
// can see it, not under a hidden part of the car model.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/store/store.h"
#include "game/driving/MobileInputs.h"
#include "game/driving/PathFollover.h"
#include "game/scenes/GameScenes.h"

namespace {

TEST(PlayCabinScene, HandsAndMirrorsShowWhenTheirOptionsAreOn) {
  for (int on : {0, 1}) {
    SCOPED_TRACE(on);
    engine::Log::setConsole(false);
    engine::Engine e;
    game::registerSettingsDefaults(e);
    game::registerScenes(e);
    e.store().setInt("Mirror", on);
    e.store().setInt("Hands", on);
    e.scenes().load("PlayScene");
    for (int i = 0; i < 10; ++i) e.runFrame(1.0 / 60);
    for (const char* name : {"RearView", "MirrorFrame", "HandMeshes"}) {
      const engine::SceneObject* part = e.find(name, true);
      ASSERT_NE(part, nullptr) << name;
      EXPECT_EQ(part->activeInHierarchy(), on == 1) << name;
    }
    engine::Log::reset();
  }
}

}  // namespace

namespace {

TEST(PlayCabinScene, TheDialsFollowSpeedAndRevs) {
  engine::Log::setConsole(false);
  engine::Engine e;
  game::registerSettingsDefaults(e);
  game::registerScenes(e);
  e.scenes().load("PlayScene");
  e.runFrame(1.0 / 60);
  auto* controls = e.find("Canvas")->get<game::MobileInputs>();
  ASSERT_NE(controls, nullptr);
  controls->GasPressed();
  for (int i = 0; i < 300; ++i) e.runFrame(1.0 / 60);
  auto* car = e.findWithTag("Player")->get<game::PathFollover>();
  ASSERT_NE(car, nullptr);
  ASSERT_GT(car->Speed, 20.f);
  struct Dial {
    const char* name;
    float value, max;
  } dials[] = {{"Speedometer", car->Speed, car->MaxSpeed}, {"RevCounter", car->EngineRpm, car->MaxEngineRpm}};
  for (const Dial& d : dials) {
    SCOPED_TRACE(d.name);
    const engine::SceneObject* needle = e.find(d.name)->findChild("Needle");
    ASSERT_NE(needle, nullptr);
    // The needle turns about the dial's axis by the share of the full scale.
    const engine::quat want = engine::eulerToQuat(engine::vec3(0.f, 270.f * d.value / d.max, 0.f));
    EXPECT_NEAR(std::abs(glm::dot(needle->transform().localRotation(), want)), 1.f, 1e-3f);
  }
  engine::Log::reset();
}

}  // namespace
