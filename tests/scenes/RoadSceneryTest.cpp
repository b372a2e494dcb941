// The roadside is built only for the road pieces in use: over a long drive of the
// assembled play scene every piece on screen has its land, markings and chosen scenery set,
// nothing is kept for the pieces out of use, a piece built again looks the same, and the
// detail steps kept follow the quality level, also when it changes during the drive.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_settings.h"
#include "game/driving/GetPath.h"
#include "game/driving/RoadEngine.h"
#include "game/driving/RoadEnv.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/Props.h"
#include "game/scenes/RoadScenery.h"
#include "game/scenes/WorldData.h"
#include "platform/headless/headless_platform.h"

namespace {

using engine::MeshRenderer;
using engine::SceneObject;

std::vector<MeshRenderer*> renderersOf(const SceneObject& o) {
  std::vector<MeshRenderer*> out;
  o.collectInChildren(out, true);
  return out;
}

int maxDetailOf(const SceneObject& o) {
  int d = -1;
  for (const MeshRenderer* r : renderersOf(o)) d = std::max(d, r->detail);
  return d;
}

// The play scene from a new drive, the autopilot at the wheel.
struct Drive {
  engine::Engine e;
  std::unique_ptr<platform::HeadlessPlatform> backend;

  explicit Drive(int quality) {
    engine::Log::setConsole(false);
    game::registerSettingsDefaults(e);
    game::registerScenes(e);
    e.settings().set("play.autopilot", true);
    e.settings().set("quality.level", quality);
    backend = std::make_unique<platform::HeadlessPlatform>(e);
    e.scenes().load("PlayScene");
  }
  ~Drive() {
    backend.reset();
    engine::Log::reset();
  }
  game::RoadEngine& road() { return *e.find("RoadEngine")->get<game::RoadEngine>(); }
  game::RoadScenery& scenery() { return *e.find("RoadEngine")->get<game::RoadScenery>(); }
};

// Every piece on screen carries its land and the set the road controller shows, built up
// to the quality level's detail; no other piece holds anything.
void expectBuiltForPiecesInUse(Drive& d, int detail) {
  for (const game::RoadScenery::Piece& p : d.scenery().pieces) {
    const SceneObject* piece = p.piece.get();
    ASSERT_NE(piece, nullptr);
    const bool inUse = piece->activeSelf();
    SCOPED_TRACE(piece->name() + (inUse ? " in use" : " out of use"));
    const SceneObject* land = p.land.get();
    EXPECT_EQ(land != nullptr, inUse);
    if (land) {
      EXPECT_TRUE(land->activeInHierarchy());
      EXPECT_NE(land->findDescendant("Terrain"), nullptr);
      EXPECT_NE(land->findDescendant("Furniture"), nullptr);
      EXPECT_LE(maxDetailOf(*land), detail);
    }
    for (const game::RoadScenery::Set& s : p.sets) {
      const bool shown = inUse && s.slot->activeSelf();
      const SceneObject* content = s.content.get();
      EXPECT_EQ(content != nullptr, shown) << s.kind;
      if (!content) continue;
      EXPECT_TRUE(content->activeInHierarchy()) << s.kind;
      size_t drawable = 0;
      for (const MeshRenderer* r : renderersOf(*content)) drawable += r->drawable() && r->detail <= detail ? 1 : 0;
      EXPECT_GE(drawable, 1u) << s.kind;
      EXPECT_LE(maxDetailOf(*content), detail) << s.kind;
    }
  }
}

TEST(RoadScenery, OnlyThePiecesInUseHoldTheirRoadsideOverALongDrive) {
  for (int quality : {0, 3}) {
    SCOPED_TRACE("quality " + std::to_string(quality));
    Drive d(quality);
    const int detail = engine::QualitySettings::of(d.e).current().detail;
    const float startKm = [&] {
      d.e.runFrame(1.0 / 60);
      return d.road().mydistance;
    }();
    size_t mostRenderers = 0, firstRenderers = 0;
    for (int frame = 0; frame < 9000; ++frame) {
      d.e.runFrame(1.0 / 60);
      EXPECT_LE(d.scenery().builtLands(), 3u);
      EXPECT_LE(d.scenery().builtSets(), 3u);
      if (frame % 150 == 0) {
        expectBuiltForPiecesInUse(d, detail);
        if (::testing::Test::HasFailure()) return;
        const size_t renderers = renderersOf(*d.e.find("Roads")).size();
        if (frame == 0) firstRenderers = renderers;
        mostRenderers = std::max(mostRenderers, renderers);
      }
    }
    // The chain moved on several pieces and the scene did not grow with it.
    EXPECT_GE(d.road().mydistance - startKm, 2.f);
    EXPECT_LE(mostRenderers, firstRenderers * 2);
  }
}

// A piece built again (it comes back on the chain, or the level changes) is the same
// piece, and a lower level keeps exactly the steps it draws of the full set.
TEST(RoadScenery, ARebuiltSetIsTheSameAndALowerLevelKeepsItsStepsOfTheFullSet) {
  const game::WorldData& w = game::WorldData::get();
  const game::props::Palette palette = game::props::Palette::make();
  struct Case {
    size_t piece;
    const char* kind;
  };
  const Case cases[] = {{0, "fields"}, {10, "forest"}, {12, "village"}, {18, "town"}, {5, "hills"}, {20, "city"}};
  for (const Case& c : cases) {
    ASSERT_LT(c.piece, w.roads.size());
    SCOPED_TRACE(std::string(c.kind) + " on piece " + std::to_string(c.piece));
    const game::RoadPieceData& data = w.roads[c.piece];
    const unsigned seed = static_cast<unsigned>(c.piece * 31), land = static_cast<unsigned>(c.piece);
    const auto full = renderersOf(*game::props::scenery(data, c.kind, seed, land, palette));
    auto fullSet = game::props::scenery(data, c.kind, seed, land, palette);
    const auto again = renderersOf(*fullSet);
    ASSERT_EQ(full.size(), again.size());
    for (int detail = 0; detail <= 3; ++detail) {
      auto kept = game::props::scenery(data, c.kind, seed, land, palette, detail);
      std::vector<MeshRenderer*> expected;
      for (MeshRenderer* r : again)
        if (r->detail <= detail) expected.push_back(r);
      const auto got = renderersOf(*kept);
      ASSERT_EQ(got.size(), expected.size()) << "detail " << detail;
      for (size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k]->detail, expected[k]->detail);
        EXPECT_EQ(got[k]->mesh->positions, expected[k]->mesh->positions) << "detail " << detail;
        EXPECT_EQ(got[k]->mesh->colors, expected[k]->mesh->colors);
      }
    }
  }
}

TEST(RoadScenery, AChangeOfQualityDuringTheDriveKeepsTheStepsOfTheNewLevel) {
  Drive d(3);
  for (int i = 0; i < 5; ++i) d.e.runFrame(1.0 / 60);
  expectBuiltForPiecesInUse(d, 3);
  for (int level : {0, 2, 3}) {
    SCOPED_TRACE("level " + std::to_string(level));
    engine::QualitySettings::of(d.e).setLevel(level);
    d.e.runFrame(1.0 / 60);
    const int detail = engine::QualitySettings::of(d.e).current().detail;
    expectBuiltForPiecesInUse(d, detail);
    // The current piece shows its finest kept step again.
    const game::RoadScenery::Piece* current = nullptr;
    for (const auto& p : d.scenery().pieces)
      if (p.piece.get() == &d.road().CurrentRoad->object()) current = &p;
    ASSERT_NE(current, nullptr);
    int finest = -1;
    for (const auto& s : current->sets)
      if (s.content.get()) finest = std::max(finest, maxDetailOf(*s.content.get()));
    EXPECT_EQ(finest, std::min(detail, 3));
  }
}

}  // namespace
