// The world the play scene is built from: the land, the roadside scenery and the writing
// on plates and signs, checked on the shipped road pool and the assembled scene.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/path/path_curve.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_settings.h"
#include "engine/render/text3d.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/Land.h"
#include "game/scenes/Props.h"
#include "game/scenes/WorldData.h"

namespace {

using engine::vec3;
using game::RoadPieceData;
using game::WorldData;

// Distance in the ground plane from p to the piece's driving line, and the line's height there.
struct Nearest {
  float distance;
  float roadY;
};
Nearest nearestOnLine(const std::vector<vec3>& line, const vec3& p) {
  Nearest best{std::numeric_limits<float>::max(), 0.f};
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const engine::vec2 a(line[i].x, line[i].z), b(line[i + 1].x, line[i + 1].z), q(p.x, p.z);
    const engine::vec2 ab = b - a;
    const float t = std::clamp(glm::dot(q - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.f, 1.f);
    const float d = glm::length(q - (a + ab * t));
    if (d < best.distance) best = {d, line[i].y + (line[i + 1].y - line[i].y) * t};
  }
  return best;
}

std::vector<vec3> denseLine(const RoadPieceData& piece) {
  std::vector<vec3> out;
  for (int i = 0; i <= 500; ++i) out.push_back(engine::pointOnPath(piece.points, static_cast<float>(i) / 500.f));
  return out;
}

TEST(World, TheLandNeverRisesOverTheRoadNorCrossesIt) {
  const WorldData& w = WorldData::get();
  ASSERT_GE(w.roads.size(), 22u);
  for (size_t i = 0; i < w.roads.size(); ++i) {
    SCOPED_TRACE("piece " + std::to_string(i));
    const RoadPieceData& piece = w.roads[i];
    const game::land::RoadLine line(piece);
    const auto dense = denseLine(piece);
    const engine::Mesh land = game::land::terrain(piece, static_cast<unsigned>(i));
    ASSERT_GT(land.triangleCount(), 100u);
    const float half = game::props::roadHalfWidth(piece.lanes);
    int near = 0;
    for (const vec3& p : land.positions) {
      const Nearest n = nearestOnLine(dense, p);
      // The land starts beyond the asphalt and kerb, and where it is close it stays below the road.
      EXPECT_GT(n.distance, half + 1.f) << p.x << "," << p.z;
      if (n.distance < half + 12.f) {
        ++near;
        EXPECT_LT(p.y, n.roadY - 0.2f) << p.x << "," << p.z;
      }
    }
    EXPECT_GT(near, 50);
    // No triangle spans the road: its three corners lie on one side of the line.
    for (size_t t = 0; t + 2 < land.indices.size(); t += 3) {
      float s[3];
      for (int k = 0; k < 3; ++k) {
        const vec3& p = land.positions[land.indices[t + k]];
        s[k] = line.sideOf(p.x, p.z);
      }
      ASSERT_TRUE((s[0] > 0.f && s[1] > 0.f && s[2] > 0.f) || (s[0] < 0.f && s[1] < 0.f && s[2] < 0.f)) << t;
    }
  }
}

TEST(World, NoSceneryStandsOnTheRoad) {
  const WorldData& w = WorldData::get();
  const game::props::Palette palette = game::props::Palette::make();
  for (size_t i = 0; i < w.roads.size(); ++i) {
    const RoadPieceData& piece = w.roads[i];
    const auto dense = denseLine(piece);
    const float half = game::props::roadHalfWidth(piece.lanes);
    for (size_t s = 0; s < piece.sceneries.size(); ++s) {
      SCOPED_TRACE("piece " + std::to_string(i) + " " + piece.sceneries[s]);
      auto set = game::props::scenery(piece, piece.sceneries[s], static_cast<unsigned>(i * 31 + s),
                                      static_cast<unsigned>(i), palette);
      std::vector<engine::MeshRenderer*> parts;
      set->collectInChildren(parts, true);
      ASSERT_GE(parts.size(), 2u);
      size_t vertices = 0;
      for (const engine::MeshRenderer* r : parts) {
        vertices += r->mesh->positions.size();
        for (const vec3& p : r->mesh->positions) {
          const Nearest n = nearestOnLine(dense, p);
          // Overhead things (lamp heads, wires) may reach over the shoulder, nothing low
          // comes within half a metre of the asphalt.
          if (p.y < n.roadY + 4.5f) {
            ASSERT_GT(n.distance, half + 0.5f) << p.x << "," << p.y << "," << p.z;
          }
        }
      }
      EXPECT_GT(vertices, 500u);
    }
  }
}

TEST(World, SceneryThinsOutAtTheLowerQualityLevels) {
  const WorldData& w = WorldData::get();
  const game::props::Palette palette = game::props::Palette::make();
  const engine::QualitySettings q;
  for (const char* kind : {"forest", "fields", "village", "town", "hills", "city", "industry"}) {
    SCOPED_TRACE(kind);
    auto set = game::props::scenery(w.roads[10], kind, 5u, 10u, palette);
    std::vector<engine::MeshRenderer*> parts;
    set->collectInChildren(parts, true);
    size_t last = 0;
    for (const engine::QualityLevel& level : q.levels()) {
      size_t triangles = 0;
      for (const engine::MeshRenderer* r : parts)
        if (r->detail <= level.detail) triangles += r->mesh->triangleCount();
      EXPECT_GT(triangles, last) << level.name;
      last = triangles;
    }
  }
}

TEST(World, PlatesAndSignsReadTheRightWayRound) {
  engine::Log::setConsole(false);
  engine::Engine e;
  game::registerSettingsDefaults(e);
  game::registerScenes(e);
  e.scenes().load("PlayScene");
  for (int i = 0; i < 30; ++i) e.runFrame(1.0 / 60);
  int plates = 0, signs = 0;
  for (int k = 0; k < 9; ++k) {
    engine::SceneObject* car = e.find("TrafficCar " + std::to_string(k), true);
    ASSERT_NE(car, nullptr);
    engine::SceneObject* plate = car->findChild("Body/Plate");
    ASSERT_NE(plate, nullptr);
    // A world text reads from its -Z side: the plate's forward is the car's, and it sits
    // at the tail, so a driver behind reads it left to right.
    EXPECT_GT(glm::dot(plate->transform().forward(), car->transform().forward()), 0.99f);
    EXPECT_LT(glm::dot(plate->transform().position() - car->transform().position(), car->transform().forward()), -1.f);
    ++plates;
  }
  engine::SceneObject* sign = e.find("TabelaObj", true);
  ASSERT_NE(sign, nullptr);
  for (const char* text : {"cityName", "cityKM"}) {
    engine::SceneObject* t = sign->findChild(text);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->get<engine::Text3D>(), nullptr);
    // The road runs along +Z: an oncoming driver looks along it at the sign's face.
    EXPECT_GT(glm::dot(t->transform().forward(), engine::kWorldForward), 0.9f) << text;
    // In front of the board, on the side the driver sees.
    EXPECT_LT(glm::dot(t->transform().position() - sign->findChild("Board")->transform().position(),
                       t->transform().forward()),
              0.f);
    ++signs;
  }
  EXPECT_EQ(plates, 9);
  EXPECT_EQ(signs, 2);
  engine::Log::reset();
}

}  // namespace
