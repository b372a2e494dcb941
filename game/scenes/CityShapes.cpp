#include "game/scenes/CityShapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <random>

#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text3d.h"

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

// A town square: on one side of the road, from z0 to z1, between the pavement and the
// second row of buildings (kSquareNear .. kSquareFar beyond the land's start).
struct Square {
  float side, z0, z1;
};
constexpr float kSquareNear = 10.f, kSquareFar = 30.f;
constexpr float kPave = 0.16f;  // the pavement's top above the road
constexpr float kWalk = 10.f;   // the pavement's width, to the yards behind it
// The land's own columns beyond its start (Land.cpp): the yards are laid on the same
// grid, so over every triangle of the land there is one of the yards, a little higher.
constexpr float kYardCols[] = {10.f, 18.f, 30.f, 48.f, 75.f, 110.f};
constexpr float kYardRow = 10.f;

struct Builder {
  const RoadPieceData& piece;
  land::RoadLine line;
  float hills;
  unsigned landSeed;
  const CityLook& look;
  std::mt19937 rng;
  std::mt19937 dress;  // the ground and the trees: the buildings keep their own sequence
  Mesh mesh, ground, furniture, trees, yardTrees;
  std::vector<Square> squares;

  Builder(const RoadPieceData& p, unsigned groundSeed, unsigned seed, const CityLook& cityLook)
      : piece(p),
        line(p),
        hills(land::hilliness(p)),
        landSeed(groundSeed),
        look(cityLook),
        rng(seed),
        dress(seed * 31u + 7u) {}

  float uni(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
  int pick(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }
  float land(float x, float z) { return land::heightAt(line, hills, landSeed, x, z); }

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
    float low = land(cx, z);
    for (float sx : {-1.f, 1.f})
      for (float sz : {-1.f, 1.f}) low = std::min(low, land(cx + sx * reach, z + sz * w * 0.5f));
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

  bool onSquare(float side, float z0, float z1) const {
    for (const Square& q : squares)
      if (q.side == side && z1 > q.z0 - 3.f && z0 < q.z1 + 3.f) return true;
    return false;
  }

  // A row of buildings along one side from z0 to z1; heightAt(z) gives the floors. Rows
  // near the road leave the squares open; gapTrees plants a tree in the wider gaps.
  template <class Floors>
  void row(float side, float front0, float front1, float z0, float z1, int bays0, int bays1, float gap0, float gap1,
           float keep, Floors&& floorsAt, bool towers, bool gapTrees = false) {
    for (float z = z0 + uni(0.f, gap1); z < z1;) {
      const int bays = pick(bays0, bays1);
      const float len = static_cast<float>(bays) * kBay;
      const float mid = z + len * 0.5f;
      if (mid + len * 0.5f > z1) break;
      const float front = uni(front0, front1);
      const int depth = pick(std::max(2, bays - 2), bays + 1), floors = floorsAt(mid);
      const bool kept = uni(0.f, 1.f) < keep;
      const bool open = front1 < kSquareFar + 10.f && onSquare(side, z, z + len);
      if (kept && !open) building(side, front, mid, bays, depth, floors, towers);
      const float gap = uni(gap0, gap1);
      if (gapTrees && !open && (gap > 7.f || !kept))
        tree(spot(side, front + 2.5f, kept ? z + len + gap * 0.5f : mid), 0.f, true);
      z += len + gap;
    }
  }

  float dressUni(float a, float b) { return std::uniform_real_distribution<float>(a, b)(dress); }
  float yaw(float z) const { return std::atan((line.xAt(z + 2.f) - line.xAt(z - 2.f)) / 4.f); }
  // The ground's height at a point of the yards: over the land, at least the pavement's.
  float yardAt(float x, float z) { return std::max(land(x, z) + 0.1f, line.yAt(z) + kPave); }
  // A point `e` metres out from where the pavement begins, on its surface or the yards'.
  vec3 spot(float side, float e, float z) {
    const float x = line.xAt(z) + side * (pavementStart(line, z) + e);
    return {x, e < kWalk ? line.yAt(z) + kPave : yardAt(x, z), z};
  }
  glm::mat4 placed(vec3 p, float turn) const {
    return glm::rotate(glm::translate(glm::mat4(1.f), p), turn, vec3(0.f, 1.f, 0.f));
  }

  // A broadleaf tree: a trunk and a lumpy, clipped crown, standing a little sunk.
  void tree(vec3 p, float h = 0.f, bool yard = false) {
    Mesh& into = yard ? yardTrees : trees;
    if (h <= 0.f) h = dressUni(5.f, 7.5f);
    const vec4 trunk(0.36f, 0.26f, 0.17f, 1.f);
    const vec4 leaves(0.2f + dressUni(0.f, 0.08f), dressUni(0.4f, 0.52f), 0.16f, 1.f);
    into.append(engine::meshes::cylinder(0.16f, h * 0.55f, trunk, {5, false, false}),
                glm::translate(glm::mat4(1.f), p + vec3(0.f, h * 0.275f - 0.2f, 0.f)));
    into.append(engine::meshes::blob(h * 0.27f, leaves, static_cast<unsigned>(dress()), 0.18f, vec3(1.f, 0.85f, 1.f)),
                placed(p + vec3(0.f, h * 0.66f, 0.f), dressUni(0.f, 3.f)));
  }

  // A flat quad of ground facing up, corners round it in either order.
  void patch(const vec3 (&p)[4], vec4 c) {
    const vec2 uv[4] = {kPlain, kPlain, kPlain, kPlain};
    vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
    if (n.y < 0.f) n = -n;
    quad(ground, p, uv, engine::safeNormalize(n), c);
  }

  // The pavement along one side from z0 to z1: a kerb stone at the shoulder, slabs in two
  // shades, its face toward the road down into the ditch.
  void pavement(float side, float z0, float z1) {
    const vec4 kerb(0.8f, 0.8f, 0.78f, 1.f), slabA(0.66f, 0.64f, 0.6f, 1.f), slabB(0.6f, 0.58f, 0.55f, 1.f);
    constexpr float kStep = 5.f;
    for (float z = z0; z < z1 - 0.01f; z += kStep) {
      const float za = z, zb = std::min(z + kStep, z1);
      auto at = [&](float zz, float e, float up) { return vec3(line.xAt(zz) + side * e, line.yAt(zz) + up, zz); };
      const float ia = pavementStart(line, za), ib = pavementStart(line, zb);
      const float out = line.landStart() + kWalk + 0.3f;  // a hair over the yards' first column
      const float cols[2][3] = {{ia, ia + 0.35f, line.landStart() + 5.f}, {ib, ib + 0.35f, line.landStart() + 5.f}};
      const int k = static_cast<int>(z / kStep);
      for (int c = 0; c < 3; ++c) {
        const float ea0 = cols[0][c], eb0 = cols[1][c];
        const float ea1 = c < 2 ? cols[0][c + 1] : out, eb1 = c < 2 ? cols[1][c + 1] : out;
        const vec3 p[4] = {at(za, ea0, kPave), at(za, ea1, kPave), at(zb, eb1, kPave), at(zb, eb0, kPave)};
        patch(p, c == 0 ? kerb : ((k + c) % 2 ? slabA : slabB));
      }
      // The kerb's face, from below the shoulder's edge up to the slabs.
      const vec3 f[4] = {at(za, ia, -0.6f), at(zb, ib, -0.6f), at(zb, ib, kPave), at(za, ia, kPave)};
      const vec2 uv[4] = {kPlain, kPlain, kPlain, kPlain};
      quad(ground, f, uv, vec3(-side, 0.f, 0.f), kerb);
    }
  }

  // Behind the pavement, on the land's own grid: yards, lots and lawns (a lawn now and then
  // gets a tree), and the squares' paving.
  void yards(float side, float z0, float z1) {
    const vec4 asphalt(0.36f, 0.36f, 0.38f, 1.f), paving(0.58f, 0.56f, 0.53f, 1.f), gravel(0.52f, 0.48f, 0.42f, 1.f),
        lawn(0.34f, 0.5f, 0.24f, 1.f), stoneA(0.8f, 0.72f, 0.6f, 1.f), stoneB(0.72f, 0.64f, 0.53f, 1.f);
    constexpr int kCols = sizeof(kYardCols) / sizeof(kYardCols[0]);
    const int r0 = static_cast<int>(std::floor(z0 / kYardRow)), r1 = static_cast<int>(std::ceil(z1 / kYardRow));
    for (int r = r0; r < r1; ++r) {
      const float za = static_cast<float>(r) * kYardRow, zb = za + kYardRow;
      for (int c = 0; c + 1 < kCols; ++c) {
        auto at = [&](float z, float e) {
          const float x = line.xAt(z) + side * (line.landStart() + e);
          return vec3(x, yardAt(x, z), z);
        };
        // As the land is cut: the diagonal from (za, near) to (zb, far).
        const vec3 a = at(za, kYardCols[c]), b = at(za, kYardCols[c + 1]), d = at(zb, kYardCols[c]),
                   e = at(zb, kYardCols[c + 1]);
        const float zm = (za + zb) * 0.5f;
        const bool square = kYardCols[c] >= kSquareNear && kYardCols[c + 1] <= kSquareFar && onSquare(side, zm, zm);
        vec4 col;
        if (square) {
          col = (r + c) % 2 ? stoneA : stoneB;
        } else {
          const float u = dressUni(0.f, 1.f);
          col = u < 0.35f ? asphalt : u < 0.65f ? paving : u < 0.8f ? gravel : lawn;
          if (u >= 0.86f && kYardCols[c] < 60.f)
            tree(at(zm, (kYardCols[c] + kYardCols[c + 1]) * 0.5f) - vec3(0.f, 0.15f, 0.f), 0.f, true);
        }
        const vec2 uv[3] = {kPlain, kPlain, kPlain};
        for (const auto& t : {std::array<vec3, 3>{a, b, e}, std::array<vec3, 3>{a, e, d}}) {
          vec3 n = glm::cross(t[1] - t[0], t[2] - t[0]);
          const bool flip = n.y < 0.f;
          n = engine::safeNormalize(flip ? -n : n);
          const uint32_t i0 = vertex(ground, t[0], n, uv[0], col), i1 = vertex(ground, t[1], n, uv[1], col),
                         i2 = vertex(ground, t[2], n, uv[2], col);
          if (flip)
            ground.indices.insert(ground.indices.end(), {i0, i2, i1});
          else
            ground.indices.insert(ground.indices.end(), {i0, i1, i2});
        }
      }
    }
  }

  // A fountain in the middle of a square, trees at its corners, benches facing it.
  void dressSquare(const Square& q) {
    namespace meshes = engine::meshes;
    const float zm = (q.z0 + q.z1) * 0.5f, em = (kSquareNear + kSquareFar) * 0.5f - 1.f;
    const vec3 c = spot(q.side, em, zm);
    // Stand on the lowest of the ground round it, so no edge floats over a slope.
    float low = c.y;
    for (float dz : {-3.5f, 3.5f})
      for (float de : {-3.5f, 3.5f}) low = std::min(low, spot(q.side, em + de, zm + dz).y);
    const vec3 base(c.x, low - 0.2f, c.z);
    const float rise = c.y - base.y;
    const vec4 stone(0.82f, 0.8f, 0.76f, 1.f), water(0.36f, 0.56f, 0.72f, 1.f);
    furniture.append(meshes::cylinder(3.2f, 0.8f + rise, stone, {16, false, true}),
                     glm::translate(glm::mat4(1.f), base + vec3(0.f, (0.8f + rise) * 0.5f, 0.f)));
    furniture.append(meshes::cylinder(2.9f, 0.1f, water, {16, false, true}),
                     glm::translate(glm::mat4(1.f), base + vec3(0.f, 0.65f + rise, 0.f)));
    furniture.append(meshes::cylinder(0.35f, 2.4f, stone, {8, false, true}),
                     glm::translate(glm::mat4(1.f), base + vec3(0.f, 1.2f + rise, 0.f)));
    furniture.append(meshes::cylinder(1.1f, 0.25f, stone, {12, false, true}),
                     glm::translate(glm::mat4(1.f), base + vec3(0.f, 2.3f + rise, 0.f)));
    for (float dz : {-1.f, 1.f})
      for (float de : {-1.f, 1.f}) {
        tree(spot(q.side, em + de * 7.5f, zm + dz * (zm - q.z0 - 3.f)) - vec3(0.f, 0.15f, 0.f));
        // Benches round the fountain, their backs to the trees.
        const vec3 at = spot(q.side, em + de * 5.f, zm + dz * 5.f);
        bench(at, yaw(zm) + (de < 0.f ? -1.5708f : 1.5708f) * q.side);
      }
  }

  // A bench whose seat faces along its local -Z, and a bin at its end.
  void bench(vec3 p, float turn) {
    namespace meshes = engine::meshes;
    const vec4 wood(0.52f, 0.36f, 0.22f, 1.f), iron(0.22f, 0.23f, 0.25f, 1.f), bin(0.16f, 0.32f, 0.22f, 1.f);
    const glm::mat4 m = placed(p - vec3(0.f, 0.05f, 0.f), turn);
    furniture.append(meshes::box(vec3(1.8f, 0.08f, 0.45f), wood, vec3(0.f, 0.46f, 0.f)), m);
    furniture.append(meshes::box(vec3(1.8f, 0.4f, 0.06f), wood, vec3(0.f, 0.75f, 0.22f)), m);
    for (float x : {-0.75f, 0.75f})
      furniture.append(meshes::box(vec3(0.08f, 0.48f, 0.45f), iron, vec3(x, 0.24f, 0.f)), m);
    furniture.append(meshes::cylinder(0.24f, 0.9f, bin, {8, false, true}),
                     m * glm::translate(glm::mat4(1.f), vec3(1.3f, 0.45f, 0.f)));
  }

  // A bus shelter on the pavement, open to the road: roof, glazed back and ends, a bench.
  void shelter(float side, float z) {
    namespace meshes = engine::meshes;
    const vec4 frame(0.3f, 0.32f, 0.35f, 1.f), glass(0.62f, 0.72f, 0.78f, 1.f);
    // Local -Z toward the road.
    const glm::mat4 m = placed(spot(side, 6.2f, z), yaw(z) + (side > 0.f ? 1.5708f : -1.5708f));
    furniture.append(meshes::box(vec3(4.f, 0.12f, 1.7f), frame, vec3(0.f, 2.5f, 0.f)), m);
    furniture.append(meshes::box(vec3(4.f, 2.0f, 0.05f), glass, vec3(0.f, 1.3f, 0.8f)), m);
    for (float x : {-1.95f, 1.95f}) {
      furniture.append(meshes::box(vec3(0.05f, 2.0f, 1.5f), glass, vec3(x, 1.3f, 0.05f)), m);
      furniture.append(meshes::box(vec3(0.1f, 2.5f, 0.1f), frame, vec3(x, 1.25f, 0.8f)), m);
    }
    furniture.append(meshes::box(vec3(2.6f, 0.08f, 0.4f), vec4(0.52f, 0.36f, 0.22f, 1.f), vec3(0.f, 0.46f, 0.5f)), m);
  }

  // The pavement's dressing: street trees in pits, benches with bins, a bus shelter.
  void street(float side, float z0, float z1, float shelterAt) {
    const vec4 pit(0.3f, 0.24f, 0.18f, 1.f);
    for (float z = z0 + dressUni(4.f, 12.f); z < z1 - 4.f; z += dressUni(16.f, 24.f)) {
      if (std::fabs(z - shelterAt) < 6.f) continue;
      // Not under a street lamp's arm.
      const float lamp = std::fmod(z - 22.f - (side > 0.f ? 17.f : 0.f) + 340.f, 34.f);
      if (lamp < 3.5f || lamp > 34.f - 3.5f) continue;
      const vec3 p = spot(side, 2.7f, z);
      // The pit: a square of earth in the slabs round the trunk.
      const float x0 = line.xAt(z) + side * (pavementStart(line, z) + 2.1f), x1 = x0 + side * 1.2f;
      const float y = line.yAt(z) + kPave + 0.02f;
      const vec3 q[4] = {{x0, y, z - 0.6f}, {x1, y, z - 0.6f}, {x1, y, z + 0.6f}, {x0, y, z + 0.6f}};
      patch(q, pit);
      tree(p - vec3(0.f, 0.1f, 0.f));
      if (dressUni(0.f, 1.f) < 0.4f) bench(spot(side, 6.f, z + 8.f), yaw(z + 8.f) + (side > 0.f ? 1.5708f : -1.5708f));
    }
    shelter(side, shelterAt);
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

float pavementStart(const land::RoadLine& line, float z) {
  // Sideways in x is further than square to the road where it turns.
  const float slope = (line.xAt(z + 2.f) - line.xAt(z - 2.f)) / 4.f;
  return (line.landStart() + 0.1f) * std::sqrt(1.f + slope * slope);
}

Town town(const RoadPieceData& piece, unsigned landSeed, unsigned seed, int look, Stretch stretch) {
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
  // The squares, on whole rows of the yards' grid: one each side in the middle of town,
  // one on the far side.
  auto squareAt = [&](float side, float lo, float hi) {
    const float a = std::floor(b.dressUni(lo, hi) / kYardRow) * kYardRow;
    b.squares.push_back({side, a, a + 4.f * kYardRow});
  };
  if (centre) {
    squareAt(-1.f, 110.f, 200.f);
    squareAt(1.f, 250.f, 380.f);
  } else {
    squareAt(b.dressUni(0.f, 1.f) < 0.5f ? -1.f : 1.f, 60.f, 200.f);
  }
  for (float side : {-1.f, 1.f}) {
    // The street front: low and mid-rise, set back behind the pavement, trees in the gaps.
    b.row(
        side, 6.f, 11.f, z0, z1, 3, 5, 5.f, 14.f, centre ? 0.9f : 0.6f,
        [&](float z) { return b.pick(2, 3) + static_cast<int>(3.f * bell(z)); }, false, true);
    // Behind it, blocks of flats and offices.
    b.row(
        side, 22.f, 34.f, z0, z1, 4, 7, 5.f, 14.f, centre ? 0.9f : 0.6f,
        [&](float z) { return b.pick(5, 9) + static_cast<int>(9.f * bell(z)); }, true);
    // The skyline proper: towers well back from the road, tallest in the middle of town.
    b.row(
        side, 60.f, 110.f, z0 + 40.f, z1, 5, 9, 12.f, 40.f, 0.85f,
        [&](float z) { return 8 + static_cast<int>(b.uni(14.f, 30.f) * bell(z)); }, true);
    b.pavement(side, z0, z1);
    b.yards(side, z0, z1);
    b.street(side, z0, z1, centre ? (side < 0.f ? 300.f : 130.f) : 200.f);
  }
  for (const Square& q : b.squares) b.dressSquare(q);
  Town t;
  t.buildings = std::move(b.mesh);
  t.buildings.name = "Skyline";
  t.ground = std::move(b.ground);
  t.ground.append(streetLamps(piece, stretch, false));
  t.ground.name = "TownGround";
  t.furniture = std::move(b.furniture);
  t.furniture.name = "TownFurniture";
  t.trees = std::move(b.trees);
  t.trees.name = "TownTrees";
  t.yardTrees = std::move(b.yardTrees);
  t.yardTrees.name = "TownYardTrees";
  t.lampHeads = streetLamps(piece, stretch, true);
  return t;
}

Mesh skyline(const RoadPieceData& piece, unsigned landSeed, unsigned seed, int look, Stretch stretch) {
  return town(piece, landSeed, seed, look, stretch).buildings;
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
      // On the pavement by the kerb; the arm and the head reach back to the kerb only.
      const vec3 p(line.xAt(zz) + side * (pavementStart(line, zz) + 0.95f), line.yAt(zz) + kPave, zz);
      const glm::mat4 at = glm::translate(glm::mat4(1.f), p);
      if (heads) {
        m.append(meshes::box(vec3(0.5f, 0.14f, 0.28f), vec4(1.f), vec3(-side * 0.6f, 7.9f, 0.f)), at);
      } else {
        m.append(meshes::cylinder(0.09f, 8.f, grey, {6, false, false}),
                 at * glm::translate(glm::mat4(1.f), vec3(0.f, 4.f, 0.f)));
        m.append(meshes::box(vec3(0.8f, 0.1f, 0.12f), grey, vec3(-side * 0.4f, 8.f, 0.f)), at);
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
