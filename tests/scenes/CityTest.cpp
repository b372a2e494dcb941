// The towns along the route: on which pieces of road each stands, that its buildings,
// pavements, yards, trees and street furniture keep off the road (the ground over the
// land), that the buildings rise to several heights, that its entrance sign names it the right way
// round, and that its rooms light one after another through the dusk and none by day, in
// the assembled play scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/path/path_curve.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text3d.h"
#include "engine/store/store.h"
#include "game/driving/GetPath.h"
#include "game/driving/RoadEngine.h"
#include "game/driving/RoadEnv.h"
#include "game/scenes/CityNotice.h"
#include "game/scenes/CityShapes.h"
#include "game/scenes/CitySkyline.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/Land.h"
#include "game/scenes/Props.h"
#include "game/scenes/WorldData.h"
#include "game/scenes/WorldLook.h"
#include "platform/headless/headless_platform.h"

namespace {

using engine::vec3;
using game::CitySkyline;
using game::city::Stretch;

// Ground-plane distance from p to a polyline.
float distanceToLine(const std::vector<vec3>& line, const vec3& p) {
  float best = std::numeric_limits<float>::max();
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const engine::vec2 a(line[i].x, line[i].z), b(line[i + 1].x, line[i + 1].z), q(p.x, p.z);
    const engine::vec2 ab = b - a;
    const float t = std::clamp(glm::dot(q - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.f, 1.f);
    best = std::min(best, glm::length(q - (a + ab * t)));
  }
  return best;
}

std::vector<vec3> dense(const std::vector<vec3>& points) {
  std::vector<vec3> out;
  for (int i = 0; i <= 500; ++i) out.push_back(engine::pointOnPath(points, static_cast<float>(i) / 500.f));
  return out;
}

TEST(Cities, ATownStandsOnThePieceOfItsNoticeAndTheOneAfter) {
  const std::vector<float> distances = {10.f, 25.f, 40.f};
  struct Case {
    float km;
    int city;
    Stretch stretch;
  };
  const Case cases[] = {
      {9.5f, -1, Stretch::Centre},  {10.f, 0, Stretch::Centre},   {10.5f, 0, Stretch::FarSide},
      {11.f, -1, Stretch::Centre},  {24.5f, -1, Stretch::Centre}, {25.f, 1, Stretch::Centre},
      {40.5f, 2, Stretch::FarSide}, {41.f, -1, Stretch::Centre},  {0.5f, -1, Stretch::Centre},
  };
  for (const Case& c : cases) {
    const CitySkyline::Stop s = CitySkyline::stopAt(distances, c.km);
    EXPECT_EQ(s.city, c.city) << c.km;
    if (c.city >= 0) {
      EXPECT_EQ(s.stretch, c.stretch) << c.km;
    }
  }
}

TEST(Cities, SkylinesKeepOffTheRoadAndRiseToSeveralHeights) {
  const game::WorldData& w = game::WorldData::get();
  for (size_t i = 0; i < w.roads.size(); ++i) {
    const game::RoadPieceData& piece = w.roads[i];
    const auto line = dense(piece.points);
    const float half = game::props::roadHalfWidth(piece.lanes);
    for (Stretch stretch : {Stretch::Centre, Stretch::FarSide}) {
      const int look = static_cast<int>(i) % 5;
      SCOPED_TRACE("piece " + std::to_string(i) + (stretch == Stretch::Centre ? " centre" : " far side"));
      const engine::Mesh m =
          game::city::skyline(piece, static_cast<unsigned>(i), 7u + static_cast<unsigned>(i), look, stretch);
      ASSERT_TRUE(m.valid());
      ASSERT_EQ(m.uvs.size(), m.positions.size());
      // Nothing overhangs the road or its shoulders, at any height.
      for (const vec3& p : m.positions)
        ASSERT_GT(distanceToLine(line, p), half + game::land::RoadLine::kShoulder) << p.x << "," << p.y << "," << p.z;
      // Roof heights: street fronts of a few floors up to towers.
      std::set<int> floors;
      float top = 0.f;
      for (size_t v = 0; v < m.positions.size(); ++v)
        if (m.normals[v].y > 0.9f) {
          floors.insert(static_cast<int>(m.positions[v].y / game::city::kFloor));
          top = std::max(top, m.positions[v].y);
        }
      EXPECT_GE(floors.size(), 8u);
      EXPECT_GT(top, stretch == Stretch::Centre ? 60.f : 30.f);
      // Walls carry windows: their uvs run over several texture cells.
      float uSpan = 0.f;
      for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
        uSpan = std::max(uSpan, std::fabs(m.uvs[m.indices[t + 1]].x - m.uvs[m.indices[t]].x));
      EXPECT_GT(uSpan, 2.f / game::city::kCells);
    }
  }
}

// The land's height under (x, z), from its mesh as drawn; NaN off it.
struct LandUnder {
  static constexpr float kRow = 10.f;
  engine::Mesh land;
  std::vector<std::vector<uint32_t>> rows;  // the triangles over each 10 m of z
  explicit LandUnder(engine::Mesh mesh) : land(std::move(mesh)) {
    const engine::Mesh& m = land;
    for (uint32_t t = 0; t + 2 < m.indices.size(); t += 3) {
      float lo = 1e9f, hi = -1e9f;
      for (int k = 0; k < 3; ++k) {
        lo = std::min(lo, m.positions[m.indices[t + k]].z);
        hi = std::max(hi, m.positions[m.indices[t + k]].z);
      }
      for (int r = static_cast<int>(std::floor(lo / kRow)); r <= static_cast<int>(std::floor(hi / kRow)); ++r) {
        if (r < 0) continue;
        if (rows.size() <= static_cast<size_t>(r)) rows.resize(static_cast<size_t>(r) + 1);
        rows[static_cast<size_t>(r)].push_back(t);
      }
    }
  }
  float at(float x, float z) const {
    const int r = static_cast<int>(std::floor(z / kRow));
    if (r < 0 || static_cast<size_t>(r) >= rows.size()) return std::numeric_limits<float>::quiet_NaN();
    for (uint32_t t : rows[static_cast<size_t>(r)]) {
      const vec3 &a = land.positions[land.indices[t]], &b = land.positions[land.indices[t + 1]],
                 &c = land.positions[land.indices[t + 2]];
      const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
      if (std::fabs(d) < 1e-9f) continue;
      const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
      const float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
      if (u >= -1e-4f && v >= -1e-4f && u + v <= 1.f + 1e-4f) return u * a.y + v * b.y + (1.f - u - v) * c.y;
    }
    return std::numeric_limits<float>::quiet_NaN();
  }
};

TEST(Cities, TheTownsGroundTreesAndFurnitureKeepOffTheRoadAndLieOverTheLand) {
  const game::WorldData& w = game::WorldData::get();
  for (size_t i = 0; i < w.roads.size(); ++i) {
    const game::RoadPieceData& piece = w.roads[i];
    const auto line = dense(piece.points);
    const game::land::RoadLine road(piece);
    const float half = game::props::roadHalfWidth(piece.lanes);
    const LandUnder land(game::land::terrain(piece, static_cast<unsigned>(i)));
    for (Stretch stretch : {Stretch::Centre, Stretch::FarSide}) {
      SCOPED_TRACE("piece " + std::to_string(i) + (stretch == Stretch::Centre ? " centre" : " far side"));
      const game::city::Town t =
          game::city::town(piece, static_cast<unsigned>(i), 7u + static_cast<unsigned>(i), 0, stretch);
      const struct {
        const char* what;
        const engine::Mesh& mesh;
      } parts[] = {{"buildings", t.buildings}, {"ground", t.ground},        {"furniture", t.furniture},
                   {"trees", t.trees},         {"yard trees", t.yardTrees}, {"lamp heads", t.lampHeads}};
      for (const auto& part : parts) {
        SCOPED_TRACE(part.what);
        ASSERT_TRUE(part.mesh.valid());
        ASSERT_GT(part.mesh.triangleCount(), 0u);
        // Nothing on the road or its shoulders, at any height: not a kerb, a crown or an arm.
        for (const vec3& p : part.mesh.positions)
          ASSERT_GT(distanceToLine(line, p), half + game::land::RoadLine::kShoulder) << p.x << "," << p.y << "," << p.z;
      }
      // The ground's surfaces are over the land wherever both are, never under it.
      size_t over = 0;
      for (size_t v = 0; v < t.ground.positions.size(); ++v) {
        if (t.ground.normals[v].y < 0.5f) continue;  // kerb faces and legs go down into it
        const vec3& p = t.ground.positions[v];
        const float under = land.at(p.x, p.z);
        if (std::isnan(under)) continue;
        ASSERT_GE(p.y, under + 0.05f) << p.x << "," << p.z;
        ++over;
      }
      EXPECT_GT(over, 1000u);
      // A pavement all along both sides, and trees along the whole stretch: every 10 m of
      // it has slabs within the pavement's width on each side, every 50 m trees.
      const float z0 = stretch == Stretch::Centre ? 30.f : 0.f, z1 = stretch == Stretch::Centre ? 500.f : 380.f;
      const int bins = static_cast<int>((z1 - z0) / 10.f);
      std::vector<int> paved[2] = {std::vector<int>(bins, 0), std::vector<int>(bins, 0)};
      for (size_t v = 0; v < t.ground.positions.size(); ++v) {
        const vec3& p = t.ground.positions[v];
        const float e = std::fabs(road.sideOf(p.x, p.z)) - road.landStart();
        const int bin = static_cast<int>((p.z - z0) / 10.f);
        if (t.ground.normals[v].y > 0.9f && e > 0.f && e < 10.f && bin >= 0 && bin < bins &&
            std::fabs(p.y - road.yAt(p.z) - 0.16f) < 0.05f)
          ++paved[road.sideOf(p.x, p.z) > 0.f][static_cast<size_t>(bin)];
      }
      for (int side = 0; side < 2; ++side)
        for (int b = 0; b < bins; ++b)
          EXPECT_GT(paved[side][static_cast<size_t>(b)], 0) << side << " at " << z0 + 10.f * b;
      std::set<int> treed;
      for (const vec3& p : t.trees.positions) treed.insert(static_cast<int>((p.z - z0) / 50.f));
      for (int b = 0; b < static_cast<int>((z1 - z0) / 50.f); ++b) EXPECT_TRUE(treed.count(b)) << z0 + 50.f * b;
    }
  }
}

// The play scene with the drive resumed at `km` before the first frame, the autopilot at the wheel.
struct CityDrive {
  engine::Engine e;
  std::vector<std::string> trace;
  std::unique_ptr<platform::HeadlessPlatform> backend;

  explicit CityDrive(float km) {
    engine::Log::setConsole(false);
    game::registerSettingsDefaults(e);
    game::registerScenes(e);
    e.settings().set("play.autopilot", true);
    e.setTraceSink([this](const std::string& line) { trace.push_back(line.substr(line.find(' ') + 1)); });
    e.store().setFloat("drived", km);
    backend = std::make_unique<platform::HeadlessPlatform>(e);
    e.scenes().load("PlayScene");
  }
  ~CityDrive() {
    backend.reset();
    engine::Log::reset();
  }
  bool traced(const std::string& line) const { return std::find(trace.begin(), trace.end(), line) != trace.end(); }
  // Runs until the line is traced (true) or the frames run out.
  bool runUntil(const std::string& line, int frames) {
    for (int i = 0; i < frames && !traced(line); ++i) e.runFrame(1.0 / 60);
    return traced(line);
  }
  game::RoadEngine& road() { return *e.find("RoadEngine")->get<game::RoadEngine>(); }
  std::shared_ptr<engine::Material> facades() {
    engine::SceneObject* town = e.find("Town GEBZE", true);
    if (!town) town = e.find("Town IZMIT", true);
    return town ? town->findChild("Skyline")->get<engine::MeshRenderer>()->material : nullptr;
  }
};

TEST(Cities, TheTownIsLaidAheadWithItsSignAndGoesWhenThePieceIsReused) {
  CityDrive d(9.f);  // resumes at 9.5 km: GEBZE (10 km) begins on the next piece
  ASSERT_TRUE(d.runUntil("town GEBZE centre 10", 5));
  d.e.runFrame(1.0 / 60);
  game::GetPath* next = d.road().NextRoad.get();
  ASSERT_NE(next, nullptr);
  engine::SceneObject* town = next->object().findChild("Town GEBZE");
  ASSERT_NE(town, nullptr);
  EXPECT_TRUE(town->activeInHierarchy());
  auto* skyline = town->findChild("Skyline")->get<engine::MeshRenderer>();
  ASSERT_TRUE(skyline->drawable());
  // The piece's own roadside sets stand aside.
  for (auto& set : next->object().get<game::RoadEnv>()->Envs) EXPECT_FALSE(set->activeSelf());

  // Placed on the piece as it lies: no wall on its road.
  std::vector<vec3> pts;
  engine::readControlPoints(next->Path, pts);
  const auto line = dense(pts);
  const float half = game::props::roadHalfWidth(next->laner);
  for (const char* part : {"Skyline", "Ground", "Furniture", "Trees", "YardTrees", "LampHeads"}) {
    SCOPED_TRACE(part);
    auto* r = town->findChild(part)->get<engine::MeshRenderer>();
    ASSERT_TRUE(r->drawable());
    const glm::mat4 toWorld = r->transform().localToWorld();
    for (const vec3& p : r->mesh->positions)
      ASSERT_GT(distanceToLine(line, vec3(toWorld * engine::vec4(p, 1.f))), half + 1.f);
  }
  // The lowest quality level draws the ground, the buildings and the street trees; the
  // furniture and the trees behind the street fronts come with the finer scenery.
  for (const char* part : {"Skyline", "Ground", "Trees", "LampHeads"})
    EXPECT_EQ(town->findChild(part)->get<engine::MeshRenderer>()->detail, 0) << part;
  for (const char* part : {"Furniture", "YardTrees"})
    EXPECT_EQ(town->findChild(part)->get<engine::MeshRenderer>()->detail, 1) << part;
  // The ground and the trees share the roadside furniture's and the vegetation's looks.
  EXPECT_EQ(town->findChild("Ground")->get<engine::MeshRenderer>()->material->name, "RoadFurniture");
  EXPECT_EQ(town->findChild("Trees")->get<engine::MeshRenderer>()->material,
            d.e.find("WorldLook")->get<game::WorldLook>()->nature);

  // The sign: the city's name, on the right past the road's edge, read by a driver coming
  // along +Z (a world text reads from its -Z side), in front of its board.
  engine::SceneObject* sign = town->findChild("CitySign");
  ASSERT_NE(sign, nullptr);
  engine::SceneObject* name = sign->findChild("Name");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->get<engine::Text3D>()->text, "GEBZE");
  EXPECT_GT(glm::dot(name->transform().forward(), engine::kWorldForward), 0.99f);
  EXPECT_LT(glm::dot(name->transform().position() - sign->findChild("Board")->transform().position(),
                     name->transform().forward()),
            0.f);
  const vec3 at = sign->transform().position();
  EXPECT_GT(at.x - engine::pointOnPath(pts, 0.03f).x, half + 1.f);

  // Through the town: the notice names it on its board, which fades in and out again.
  ASSERT_TRUE(d.runUntil("city GEBZE", 2400));
  engine::SceneObject* notice = d.e.find("UnlockedObj", true);
  ASSERT_NE(notice, nullptr);
  auto* fade = notice->get<game::SignFade>();
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(notice->findChild("Rim/Board/unlockedcityname")->get<engine::UiText>()->text, "GEBZE");
  EXPECT_EQ(notice->findChild("Rim/Board/Frame/cityfoto")->get<engine::UiRawImage>()->texture, "city_0");
  for (int i = 0; i < 60; ++i) d.e.runFrame(1.0 / 60);
  EXPECT_TRUE(notice->activeInHierarchy());
  EXPECT_FLOAT_EQ(fade->shown(), 1.f);
  EXPECT_FLOAT_EQ(notice->findChild("Rim")->get<engine::UiImage>()->color.w, 1.f);
  for (int i = 0; i < 240 && notice->activeSelf(); ++i) d.e.runFrame(1.0 / 60);
  EXPECT_FALSE(notice->activeSelf());
  EXPECT_NEAR(fade->shown(), 0.f, 1e-3f);
  // The far side follows, then both go as the chain moves on.
  ASSERT_TRUE(d.runUntil("town GEBZE far-side 10.5", 5));
  ASSERT_TRUE(d.runUntil("road 11.5", 4800));
  d.e.runFrame(1.0 / 60);
  d.e.runFrame(1.0 / 60);
  EXPECT_EQ(d.e.find("Town GEBZE", true), nullptr);
  for (const std::string& l : d.trace) EXPECT_NE(l.rfind("error", 0), 0u) << l;
}

TEST(Cities, TheRoomsLightOneAfterAnotherAsTheSunSinksAndNoneByDay) {
  auto lookOf = [](CityDrive& d) { return d.e.find("WorldLook")->get<game::WorldLook>(); };
  {
    // The day turns at 17.5 km: a drive from 16.5 sees it happen.
    CityDrive d(16.f);
    for (int i = 0; i < 60; ++i) d.e.runFrame(1.0 / 60);
    game::WorldLook& look = *lookOf(d);
    auto m = look.facades;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->texture, "@facade");
    EXPECT_EQ(m->getFloat("_WindowLights", -1.f), 0.f);
    ASSERT_TRUE(d.runUntil("sky sunset", 6000));
    // Through the dusk, every 10 s: the sun only sinks, the share of lit rooms only grows,
    // and the walls stay the walls (the renderer lights them as it lights everything).
    std::vector<float> rooms;
    float sun = 90.f;
    for (int s = 0; s < 40; ++s) {
      for (int i = 0; i < 600; ++i) d.e.runFrame(1.0 / 60);
      EXPECT_LE(look.sunHeight(), sun + 0.01f) << s;
      sun = look.sunHeight();
      rooms.push_back(look.roomsLit());
      EXPECT_EQ(m->getFloat("_WindowLights", -1.f), rooms.back());
      EXPECT_EQ(m->texture, "@facade");
      EXPECT_EQ(m->mainColor, engine::vec4(1.f));
      if (s > 0) {
        EXPECT_GE(rooms[s], rooms[s - 1]) << s;
      }
    }
    // Gradually: a few rooms a minute in, most of them by the end.
    EXPECT_GT(rooms[5], 0.f);
    EXPECT_LT(rooms[5], 0.5f * rooms.back());
    EXPECT_GT(rooms.back(), 0.3f);
    EXPECT_LT(sun, 8.f);
    // The trace counts them up in steps of 5 %.
    std::vector<int> steps;
    for (const std::string& l : d.trace)
      if (l.rfind("windows ", 0) == 0) steps.push_back(std::stoi(l.substr(8)));
    ASSERT_GE(steps.size(), 6u);
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i], 5 * static_cast<int>(i + 1));
  }
  {
    // A drive resumed past that point starts well into the dusk: the next town partly lit.
    CityDrive d(24.f);
    ASSERT_TRUE(d.runUntil("town IZMIT centre 25", 5));
    for (int i = 0; i < 60; ++i) d.e.runFrame(1.0 / 60);
    auto m = d.facades();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m, lookOf(d)->facades);
    EXPECT_GT(m->getFloat("_WindowLights", 0.f), 0.15f);
    EXPECT_LT(m->getFloat("_WindowLights", 0.f), lookOf(d)->roomsLitAtNight);
  }
}

}  // namespace
