// The road surface follows the stored quality at start and the options afterwards.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/store/store.h"
#include "game/driving/RoadMateriaer.h"

namespace {

// Builds a canvas whose switcher holds two materials and three road renderers, then checks which
// material the renderers carry after start-up and after each option call.
struct Surfaces {
  std::vector<engine::MeshRenderer*> renderers;
  game::RoadMateriaer* switcher = nullptr;
};

Surfaces build(engine::Engine& e) {
  Surfaces s;
  auto& canvas = e.create("Canvas");
  s.switcher = &canvas.add<game::RoadMateriaer>();
  s.switcher->lowmat = engine::Material::make("low");
  s.switcher->highmat = engine::Material::make("high");
  for (int i = 0; i < 3; ++i) {
    auto& r = e.create("Road" + std::to_string(i)).add<engine::MeshRenderer>();
    s.renderers.push_back(&r);
    s.switcher->myRoads.emplace_back(&r);
  }
  return s;
}

}  // namespace

// The quality must be stored before the first frame, when the surface is picked. Values above 0
// give the high material; 0, negative values and a missing key give the low one.
TEST(RoadMateriaer, StoredQualityPicksTheSurfaceAtStart) {
  struct Case {
    bool stored;
    int qual;
    const char* material;
  };
  for (Case c : {Case{false, 0, "low"}, Case{true, 0, "low"}, Case{true, -1, "low"}, Case{true, 1, "high"},
                 Case{true, 2, "high"}}) {
    SCOPED_TRACE(c.qual);
    engine::Engine e;
    if (c.stored) e.store().setInt("Qual", c.qual);
    Surfaces s = build(e);
    e.runFrame(1.0 / 60);
    for (auto* r : s.renderers) {
      ASSERT_TRUE(r->material);
      EXPECT_EQ(r->material->name, c.material);
    }
  }
}

// Materials are compared by handle here, not by name, so the roads must hold the very material set
// on the switcher.
TEST(RoadMateriaer, OptionsSwitchEveryRoad) {
  engine::Engine e;
  Surfaces s = build(e);
  e.runFrame(1.0 / 60);
  s.switcher->setHigh();
  for (auto* r : s.renderers) EXPECT_EQ(r->material, s.switcher->highmat);
  s.switcher->setLow();
  for (auto* r : s.renderers) EXPECT_EQ(r->material, s.switcher->lowmat);
}
