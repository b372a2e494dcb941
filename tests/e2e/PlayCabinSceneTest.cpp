// The assembled play scene's cabin: what the options switch on must be where the driver
// can see it, not under a hidden part of the car model.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/store/store.h"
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
