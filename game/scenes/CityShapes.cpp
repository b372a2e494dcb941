#include "game/scenes/CityShapes.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <random>

#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text3d.h"
#include "game/scenes/Land.h"

namespace game::city {
namespace {

using engine::Mesh;
using engine::vec2;
using engine::vec3;
using engine::vec4;

// A texel of plain wall in the facade texture's first cell (left of its window, above
// the floor slab): roofs and plant rooms sample only that.
constexpr vec2 kPlain(2.5f / 256.f, 7.5f / 256.f);

uint32_t vertex(Mesh& m, vec3 p, vec3 n, vec2 uv, vec4 c) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  m.colors.push_back(c);
  return static_cast<uint32_t>(m.positions.size() - 1);
}

// A quad facing n, its corners in either order round it.
void quad(Mesh& m, const vec3 (&p)[4], const vec2 (&uv)[4], vec3 n, vec4 c) {
  uint32_t i[4];
  for (int k = 0; k < 4; ++k) i[k] = vertex(m, p[k], n, uv[k], c);
  auto tri = [&](uint32_t a, uint32_t b, uint32_t d) {
    const vec3 f = glm::cross(m.positions[b] - m.positions[a], m.positions[d] - m.positions[a]);
    if (glm::dot(f, n) < 0.f) std::swap(b, d);
    m.indices.insert(m.indices.end(), {a, b, d});
  };
  tri(i[0], i[1], i[2]);
  tri(i[0], i[2], i[3]);
}

// A box standing on y = base, centred on x = z = 0, walls from y = base to base + h.
// Walls are windowed (uv in bays and floors from the ground at y = ground, offset by
// whole tiles' cells so neighbours don't repeat one another) or plain; the top is plain.
void block(Mesh& m, float w, float d, float base, float h, float ground, vec4 wall, vec4 roof, vec2 cells, float bay,
           bool windows) {
  const float x = w * 0.5f, z = d * 0.5f, top = base + h;
  const float uPerM = 1.f / (bay * kCells), vPerM = 1.f / (kFloor * kCells);
  const vec2 off = cells / static_cast<float>(kCells);
  struct Side {
    vec3 a, b, n;  // bottom corners left to right as seen from outside, and the normal
  };
  const Side sides[4] = {
      {{-x, 0.f, -z}, {x, 0.f, -z}, {0.f, 0.f, -1.f}},
      {{x, 0.f, -z}, {x, 0.f, z}, {1.f, 0.f, 0.f}},
      {{x, 0.f, z}, {-x, 0.f, z}, {0.f, 0.f, 1.f}},
      {{-x, 0.f, z}, {-x, 0.f, -z}, {-1.f, 0.f, 0.f}},
  };
  for (const Side& s : sides) {
    const float len = glm::length(s.b - s.a);
    const vec3 p[4] = {s.a + vec3(0.f, base, 0.f), s.b + vec3(0.f, base, 0.f), s.b + vec3(0.f, top, 0.f),
                       s.a + vec3(0.f, top, 0.f)};
    if (windows) {
      const float v0 = (base - ground) * vPerM + off.y, v1 = (top - ground) * vPerM + off.y;
      const vec2 uv[4] = {{off.x, v0}, {off.x + len * uPerM, v0}, {off.x + len * uPerM, v1}, {off.x, v1}};
      quad(m, p, uv, s.n, wall);
    } else {
      const vec2 uv[4] = {kPlain, kPlain, kPlain, kPlain};
      quad(m, p, uv, s.n, wall);
    }
  }
  const vec3 p[4] = {{-x, top, -z}, {x, top, -z}, {x, top, z}, {-x, top, z}};
  const vec2 uv[4] = {kPlain, kPlain, kPlain, kPlain};
  quad(m, p, uv, vec3(0.f, 1.f, 0.f), roof);
}

struct Builder {
  const RoadPieceData& piece;
  land::RoadLine line;
  float hills;
  unsigned landSeed;
  const CityLook& look;
  std::mt19937 rng;
  Mesh mesh;

  Builder(const RoadPieceData& p, unsigned groundSeed, unsigned seed, const CityLook& cityLook)
      : piece(p), line(p), hills(land::hilliness(p)), landSeed(groundSeed), look(cityLook), rng(seed) {}

  float uni(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
  int pick(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }
  float ground(float x, float z) { return land::heightAt(line, hills, landSeed, x, z); }

  // One building whose near face stands `front` metres beyond the land's start, centred
  // at z, turned with the road there. Floors and bays are whole, so the windows fit.
  void building(float side, float front, float z, int bays, int depthBays, int floors, bool tower) {
    const float w = static_cast<float>(bays) * kBay, d = static_cast<float>(depthBays) * kBay;
    const float slope = (line.xAt(z + 2.f) - line.xAt(z - 2.f)) / 4.f;
    const float yaw = std::atan(slope);
    // The footprint's reach across the road's direction, whatever its turn.
    const float reach = 0.5f * (d * std::cos(yaw) + w * std::fabs(std::sin(yaw)));
    const float cx = line.xAt(z) + side * (line.landStart() + front + reach);
    const vec3 c(cx, 0.f, z);
    // Stand on the lowest corner's land, sunk a little so no corner floats.
    float low = ground(cx, z);
    for (float sx : {-1.f, 1.f})
      for (float sz : {-1.f, 1.f}) low = std::min(low, ground(cx + sx * reach, z + sz * w * 0.5f));
    const float h = static_cast<float>(floors) * kFloor;
    const vec4 wall = look.walls[pick(0, 3)] * vec4(vec3(uni(0.9f, 1.05f)), 1.f);
    const vec2 cells(static_cast<float>(pick(0, kCells - 1)), static_cast<float>(pick(0, kCells - 1)));
    // Glass towers have narrower bays: more, slimmer windows.
    const float bay = tower && uni(0.f, 1.f) < 0.5f ? kBay * 0.5f : kBay;
    Mesh b;
    const float sink = 1.5f;
    // The long side faces the road: the footprint's w runs along z.
    block(b, d, w, low - sink, h + sink, low, wall, look.roof, cells, bay, true);
    if (tower && floors > 12 && uni(0.f, 1.f) < 0.5f) {
      // A setback: a slimmer top on the tall ones.
      const int up = pick(3, std::max(3, floors / 3));
      block(b, d * 0.7f, w * 0.7f, low + h, static_cast<float>(up) * kFloor, low, wall, look.roof, cells, bay, true);
      if (uni(0.f, 1.f) < 0.6f)
        block(b, 0.4f, 0.4f, low + h + static_cast<float>(up) * kFloor, uni(8.f, 16.f), low,
              vec4(0.5f, 0.5f, 0.52f, 1.f), vec4(0.5f, 0.5f, 0.52f, 1.f), cells, bay, false);
    } else {
      // A plant room on the roof.
      block(b, d * 0.35f, w * 0.3f, low + h, 2.8f, low, look.roof, look.roof, cells, bay, false);
    }
    glm::mat4 m = glm::translate(glm::mat4(1.f), c);
    m = glm::rotate(m, yaw, vec3(0.f, 1.f, 0.f));
    mesh.append(b, m);
  }

  // A row of buildings along one side from z0 to z1; heightAt(z) gives the floors.
  template <class Floors>
  void row(float side, float front0, float front1, float z0, float z1, int bays0, int bays1, float gap0, float gap1,
           float keep, Floors&& floorsAt, bool towers) {
    for (float z = z0 + uni(0.f, gap1); z < z1;) {
      const int bays = pick(bays0, bays1);
      const float len = static_cast<float>(bays) * kBay;
      const float mid = z + len * 0.5f;
      if (mid + len * 0.5f > z1) break;
      if (uni(0.f, 1.f) < keep)
        building(side, uni(front0, front1), mid, bays, pick(std::max(2, bays - 2), bays + 1), floorsAt(mid), towers);
      z += len + uni(gap0, gap1);
    }
  }
};

}  // namespace

const CityLook& lookOf(int look) {
  // By the sky's five looks: clear, dusty, overcast, warm, hazy.
  static const CityLook looks[5] = {
      {{{0.92f, 0.92f, 0.9f, 1.f}, {0.78f, 0.82f, 0.88f, 1.f}, {0.85f, 0.8f, 0.72f, 1.f}, {0.7f, 0.74f, 0.8f, 1.f}},
       {0.42f, 0.43f, 0.45f, 1.f}},
      {{{0.93f, 0.85f, 0.7f, 1.f}, {0.86f, 0.74f, 0.58f, 1.f}, {0.95f, 0.9f, 0.8f, 1.f}, {0.8f, 0.68f, 0.55f, 1.f}},
       {0.55f, 0.45f, 0.35f, 1.f}},
      {{{0.7f, 0.72f, 0.76f, 1.f}, {0.6f, 0.66f, 0.74f, 1.f}, {0.8f, 0.8f, 0.8f, 1.f}, {0.55f, 0.58f, 0.62f, 1.f}},
       {0.35f, 0.36f, 0.38f, 1.f}},
      {{{0.86f, 0.6f, 0.48f, 1.f}, {0.92f, 0.78f, 0.62f, 1.f}, {0.75f, 0.5f, 0.42f, 1.f}, {0.95f, 0.88f, 0.76f, 1.f}},
       {0.5f, 0.3f, 0.24f, 1.f}},
      {{{0.85f, 0.9f, 0.82f, 1.f}, {0.92f, 0.92f, 0.84f, 1.f}, {0.72f, 0.8f, 0.76f, 1.f}, {0.8f, 0.84f, 0.9f, 1.f}},
       {0.4f, 0.45f, 0.42f, 1.f}},
  };
  return looks[((look % 5) + 5) % 5];
}

Mesh skyline(const RoadPieceData& piece, unsigned landSeed, unsigned seed, int look, Stretch stretch) {
  Builder b(piece, landSeed, seed, lookOf(look));
  // The middle of town, where the towers crowd, is toward the far end of the first piece;
  // past it the town thins out over the second.
  const bool centre = stretch == Stretch::Centre;
  auto bell = [&](float z) {
    const float at = centre ? 360.f : -40.f;
    const float k = (z - at) / 190.f;
    return std::exp(-k * k);
  };
  const float z0 = centre ? 30.f : 0.f, z1 = centre ? 500.f : 380.f;
  for (float side : {-1.f, 1.f}) {
    // The street front: low and mid-rise, set back behind a pavement.
    b.row(
        side, 6.f, 11.f, z0, z1, 3, 5, 5.f, 14.f, centre ? 0.9f : 0.6f,
        [&](float z) { return b.pick(2, 3) + static_cast<int>(3.f * bell(z)); }, false);
    // Behind it, blocks of flats and offices.
    b.row(
        side, 22.f, 34.f, z0, z1, 4, 7, 5.f, 14.f, centre ? 0.9f : 0.6f,
        [&](float z) { return b.pick(5, 9) + static_cast<int>(9.f * bell(z)); }, true);
    // The skyline proper: towers well back from the road, tallest in the middle of town.
    b.row(
        side, 60.f, 110.f, z0 + 40.f, z1, 5, 9, 12.f, 40.f, 0.85f,
        [&](float z) { return 8 + static_cast<int>(b.uni(14.f, 30.f) * bell(z)); }, true);
  }
  b.mesh.name = "Skyline";
  return std::move(b.mesh);
}

Mesh streetLamps(const RoadPieceData& piece, Stretch stretch, bool heads) {
  namespace meshes = engine::meshes;
  const land::RoadLine line(piece);
  const vec4 grey(0.4f, 0.41f, 0.43f, 1.f);
  Mesh m;
  const float z1 = stretch == Stretch::Centre ? 495.f : 300.f;
  for (float z = 22.f; z < z1; z += 34.f)
    for (float side : {-1.f, 1.f}) {
      const float zz = z + (side > 0.f ? 17.f : 0.f);
      const vec3 p(line.xAt(zz) + side * (line.halfWidth() + 1.3f), line.yAt(zz), zz);
      const glm::mat4 at = glm::translate(glm::mat4(1.f), p);
      // The arm leans over the shoulder only, never over a lane.
      if (heads) {
        m.append(meshes::box(vec3(0.5f, 0.14f, 0.28f), vec4(1.f), vec3(-side * 0.7f, 7.9f, 0.f)), at);
      } else {
        m.append(meshes::cylinder(0.09f, 8.f, grey, {6, false, false}),
                 at * glm::translate(glm::mat4(1.f), vec3(0.f, 4.f, 0.f)));
        m.append(meshes::box(vec3(0.9f, 0.1f, 0.12f), grey, vec3(-side * 0.4f, 8.f, 0.f)), at);
      }
    }
  return m;
}

std::unique_ptr<engine::SceneObject> entranceSign(const std::string& name) {
  using engine::MeshRenderer;
  namespace meshes = engine::meshes;
  auto root = engine::SceneObject::make("CitySign");
  const float width = 7.f, height = 1.7f, y = 2.6f;
  Mesh posts;
  for (float x : {-width * 0.36f, width * 0.36f})
    posts.append(meshes::cylinder(0.07f, y + height * 0.5f, vec4(0.55f, 0.56f, 0.58f, 1.f), {8, false, true}),
                 glm::translate(glm::mat4(1.f), vec3(x, (y + height * 0.5f) * 0.5f, 0.06f)));
  // The board's back, grey steel like its posts.
  posts.append(
      meshes::box(vec3(width + 0.1f, height + 0.1f, 0.05f), vec4(0.6f, 0.61f, 0.63f, 1.f), vec3(0.f, y, 0.035f)));
  root->createChild("Posts").add<MeshRenderer>(meshes::share(std::move(posts)),
                                               engine::Material::make("SignPost", vec4(1.f)));
  // A dark rim round a white face, both facing the driver (-Z).
  engine::SceneObject& border = root->createChild("Border");
  border.add<MeshRenderer>(meshes::share(meshes::quad(vec2(width + 0.1f, height + 0.1f))),
                           engine::Material::make("SignBorder", vec4(0.08f, 0.08f, 0.1f, 1.f)));
  border.transform().setLocalPosition(vec3(0.f, y, 0.f));
  engine::SceneObject& board = root->createChild("Board");
  board.add<MeshRenderer>(meshes::share(meshes::quad(vec2(width - 0.24f, height - 0.24f))),
                          engine::Material::make("SignFace", vec4(0.96f, 0.96f, 0.94f, 1.f)));
  board.transform().setLocalPosition(vec3(0.f, y, -0.01f));
  engine::SceneObject& text = root->createChild("Name");
  text.transform().setLocalPosition(vec3(0.f, y, -0.03f));
  auto& t = text.add<engine::Text3D>(name);
  t.anchor = engine::TextAnchor::MiddleCenter;
  t.alignment = engine::TextAlignment::Center;
  t.color = vec4(0.06f, 0.06f, 0.08f, 1.f);
  // Long names shrink to stay on the board (a capital is about 0.7 of the size wide).
  t.characterSize = std::min(1.15f, (width - 0.8f) / (0.7f * static_cast<float>(std::max<size_t>(name.size(), 1))));
  return root;
}

}  // namespace game::city
