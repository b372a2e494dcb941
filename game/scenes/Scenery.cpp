// Roadside scenery sets: vegetation of several kinds, houses, blocks and towers, fences,
// lamp posts and power lines, standing on the land (game/scenes/Land) and never on the
// road. Each set is merged into one mesh per material and detail step, so a piece's
// scenery costs a handful of draws; the finer steps are drawn only at the higher quality
// levels (MeshRenderer::detail).
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <random>

#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "game/scenes/Land.h"
#include "game/scenes/Props.h"

namespace game::props {
namespace {

using engine::Mesh;
using engine::vec3;
using engine::vec4;
namespace meshes = engine::meshes;

constexpr int kSteps = 4;  // detail steps 0..3

// Scales first, then turns about the vertical, then moves. The point (1, 0, 0) with scale 2, yaw
// 90 and p = (5, 0, 0) goes to (2, 0, 0), then (0, 0, -2), then (5, 0, -2).
glm::mat4 at(vec3 p, float yawDeg = 0.f, vec3 scale = vec3(1.f)) {
  glm::mat4 m = glm::translate(glm::mat4(1.f), p);
  m = glm::rotate(m, glm::radians(yawDeg), vec3(0.f, 1.f, 0.f));
  return glm::scale(m, scale);
}

// Collects a set's shapes into one mesh per material group and detail step. All chance comes from
// the one rng, so adding, removing or reordering a draw changes everything placed after it. The
// piece is held by reference and must outlive the builder.
struct Builder {
  const RoadPieceData& piece;
  land::RoadLine line;
  float hills;
  unsigned landSeed;
  std::mt19937 rng;
  Mesh nature[kSteps], built[kSteps], windows[kSteps];

  // The two seeds do different jobs: groundSeed must be the one the piece's terrain was built
  // with, or things will float or sink, while seed changes only the layout.
  Builder(const RoadPieceData& p, unsigned groundSeed, unsigned seed)
      : piece(p), line(p), hills(land::hilliness(p)), landSeed(groundSeed), rng(seed) {}

  float uni(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
  float side() { return uni(0.f, 1.f) < 0.5f ? -1.f : 1.f; }
  // A spot on the land `e` metres beyond the shoulder, on the given side, at z.
  vec3 spot(float side, float e, float z) {
    // Distance is measured along x from the road's middle at this z, and the height is taken from
    // the land at that very point.
    const float x = line.xAt(z) + side * (line.landStart() + e);
    return {x, land::heightAt(line, hills, landSeed, x, z), z};
  }
  // A spot on the shoulder, `off` metres beyond the asphalt's edge.
  vec3 shoulder(float side, float off, float z) {
    // The shoulder follows the road's height, not the land's.
    return {line.xAt(z) + side * (line.halfWidth() + off), line.yAt(z), z};
  }

  void pine(int d, vec3 p, float h) {
    // The green is drawn once and used for both cones, so a tree keeps one hue; the upper cone is
    // a tenth lighter.
    const vec4 trunk(0.36f, 0.25f, 0.15f, 1.f), needles(0.13f, uni(0.3f, 0.4f), 0.17f, 1.f);
    // Sunk 0.2 m so that no gap shows on a slope: a 10 m pine has a 3 m trunk from -0.2 to 2.8.
    nature[d].append(meshes::cylinder(0.16f * h / 7.f + 0.08f, h * 0.3f, trunk, {5, false, false}),
                     at(p + vec3(0.f, h * 0.15f - 0.2f, 0.f)));
    nature[d].append(meshes::cone(h * 0.24f, h * 0.6f, needles, 7, false),
                     at(p + vec3(0.f, h * 0.2f, 0.f), uni(0, 90)));
    nature[d].append(meshes::cone(h * 0.17f, h * 0.45f, needles * vec4(1.1f, 1.1f, 1.1f, 1.f), 7, false),
                     at(p + vec3(0.f, h * 0.55f, 0.f), uni(0, 90)));
  }
  void broadleaf(int d, vec3 p, float h, bool tall = false) {
    const vec4 trunk(0.38f, 0.27f, 0.16f, 1.f);
    const vec4 leaves = tall ? vec4(0.32f, uni(0.5f, 0.6f), 0.2f, 1.f) : vec4(0.2f, uni(0.4f, 0.52f), 0.16f, 1.f);
    nature[d].append(meshes::cylinder(0.2f, h * 0.5f, trunk, {5, false, false}),
                     at(p + vec3(0.f, h * 0.25f - 0.2f, 0.f)));
    // The tall kind gets a narrow, stretched crown. For h = 10 the radius is 3.2, so it is about
    // 1.8 m to the side and 5.1 m up and down, against 3.2 and 2.6 for the round kind, whose crown
    // begins near 4.2 m, below the trunk's top at 4.8.
    const vec3 squash = tall ? vec3(0.55f, 1.6f, 0.55f) : vec3(1.f, 0.8f, 1.f);
    nature[d].append(meshes::blob(h * 0.32f, leaves, static_cast<unsigned>(rng()), 0.22f, squash),
                     at(p + vec3(0.f, h * (tall ? 0.6f : 0.68f), 0.f), uni(0, 180)));
  }
  void bush(int d, vec3 p) {
    const float r = uni(0.6f, 1.3f);
    nature[d].append(meshes::blob(r, vec4(0.24f, uni(0.38f, 0.5f), 0.17f, 1.f), static_cast<unsigned>(rng()), 0.25f,
                                  vec3(1.2f, 0.7f, 1.f)),
                     at(p + vec3(0.f, r * 0.35f, 0.f), uni(0, 180)));
  }
  void rock(int d, vec3 p, float r) {
    const float g = uni(0.42f, 0.56f);
    // Rocks lie partly buried. A radius of 2 is flattened to 1.2 and its middle raised by 0.3, so
    // about 0.9 m is underground and 1.5 m shows.
    nature[d].append(
        meshes::blob(r, vec4(g, g * 0.97f, g * 0.92f, 1.f), static_cast<unsigned>(rng()), 0.35f, vec3(1.3f, 0.6f, 1.f)),
        at(p + vec3(0.f, r * 0.15f, 0.f), uni(0, 180)));
  }
  void house(int d, vec3 p, float yaw) {
    const float w = uni(6.f, 9.f), dd = uni(6.f, 8.f), h = uni(3.f, 5.5f);
    const vec4 wall = glm::mix(vec4(0.93f, 0.88f, 0.78f, 1.f), vec4(0.85f, 0.72f, 0.55f, 1.f), uni(0.f, 1.f));
    const vec4 roof = uni(0.f, 1.f) < 0.7f ? vec4(0.62f, 0.25f, 0.16f, 1.f) : vec4(0.32f, 0.3f, 0.32f, 1.f);
    // The house's frame starts 0.3 m below the ground and the walls are 0.3 m taller to make up
    // for it, so the foot stays hidden on uneven land and the eaves are still h above the spot.
    const glm::mat4 m = at(p - vec3(0.f, 0.3f, 0.f), yaw);
    built[d].append(meshes::box(vec3(w, h + 0.3f, dd), wall, vec3(0.f, (h + 0.3f) * 0.5f, 0.f)), m);
    built[d].append(meshes::gableRoof(w + 0.8f, dd + 0.6f, 2.2f, roof), m * at(vec3(0.f, h + 0.3f, 0.f), 90.f));
    // Each box runs right through the house and stands out 4 cm at both ends, so two boxes make
    // four windows.
    for (float x : {-w * 0.25f, w * 0.25f})
      windows[d].append(meshes::box(vec3(1.1f, 1.1f, dd + 0.08f), vec4(1.f), vec3(x, h * 0.55f + 0.3f, 0.f)), m);
  }
  // A block of flats or a tower: walls, a flat roof edge, rows of windows all round.
  void block(int d, vec3 p, float w, float dd, float h, vec4 wall) {
    // Sunk half a metre, more than a house, because the footprint is larger and the ground may
    // fall further across it.
    const glm::mat4 m = at(p - vec3(0.f, 0.5f, 0.f));
    built[d].append(meshes::box(vec3(w, h + 0.5f, dd), wall, vec3(0.f, (h + 0.5f) * 0.5f, 0.f)), m);
    built[d].append(
        meshes::box(vec3(w + 0.4f, 0.5f, dd + 0.4f), wall * vec4(0.8f, 0.8f, 0.8f, 1.f), vec3(0.f, h + 0.5f, 0.f)), m);
    // Window bands a little proud of the walls: one box per floor round the block.
    const int floors = std::max(1, static_cast<int>(h / 3.2f) - 1);
    for (int f = 0; f < floors; ++f) {
      const float y = 2.2f + static_cast<float>(f) * 3.2f;
      // Windows go one detail step later than their walls, so at a low level the farthest-kept
      // blocks stand without them rather than vanish.
      windows[std::min(d + 1, kSteps - 1)].append(
          meshes::box(vec3(w + 0.1f, 1.3f, dd + 0.1f), vec4(1.f), vec3(0.f, y, 0.f)), m);
    }
  }
  void lampPost(int d, vec3 p, float side) {
    const vec4 grey(0.42f, 0.43f, 0.45f, 1.f);
    built[d].append(meshes::cylinder(0.08f, 7.f, grey, {6, false, false}), at(p + vec3(0.f, 3.5f, 0.f)));
    // The arm leans over the shoulder only, never over a lane.
    built[d].append(meshes::box(vec3(0.9f, 0.1f, 0.12f), grey, vec3(-side * 0.4f, 7.f, 0.f)), at(p));
    // The lamp shares the window meshes and so their material: it changes together with the panes.
    // From a post 1.3 m beyond the asphalt its inner edge is 0.975 m in, still 0.325 m clear of
    // the asphalt.
    windows[d].append(meshes::box(vec3(0.45f, 0.14f, 0.25f), vec4(1.f), vec3(-side * 0.75f, 6.92f, 0.f)), at(p));
  }
  void fence(int d, float side, float e, float z0, float z1) {
    const vec4 wood(0.5f, 0.38f, 0.24f, 1.f);
    // Only whole 4 m spans are built, so the fence never passes z1: from 20 to 480 it makes 115.
    for (float z = z0; z + 4.f <= z1; z += 4.f) {
      const vec3 a = spot(side, e, z), b = spot(side, e, z + 4.f);
      built[d].append(meshes::box(vec3(0.14f, 1.3f, 0.14f), wood, a + vec3(0.f, 0.45f, 0.f)));
      // One rail per span, turned and sloped to meet the next post.
      const vec3 mid = (a + b) * 0.5f, dir = b - a;
      const float len = glm::length(dir);
      glm::mat4 m = glm::translate(glm::mat4(1.f), mid + vec3(0.f, 0.75f, 0.f));
      m = m * glm::mat4_cast(engine::lookRotation(dir / std::max(len, 1e-3f)));
      built[d].append(meshes::box(vec3(0.06f, 0.12f, len), wood), m);
      // The shift is applied on the left, after the turn, so the second rail is 0.4 m straight
      // below the first even where the fence slopes.
      built[d].append(meshes::box(vec3(0.06f, 0.12f, len), wood),
                      glm::translate(glm::mat4(1.f), vec3(0.f, -0.4f, 0.f)) * m);
    }
  }
  void powerLine(int d, float side, float e) {
    const vec4 wood(0.34f, 0.27f, 0.2f, 1.f), wire(0.12f, 0.12f, 0.12f, 1.f);
    vec3 last(0.f);
    // Eleven poles, 50 m apart from z = 0 to 500, joined by ten spans.
    for (int i = 0; i <= 10; ++i) {
      const vec3 p = spot(side, e, static_cast<float>(i) * 50.f);
      built[d].append(meshes::cylinder(0.14f, 9.f, wood, {5, false, false}), at(p + vec3(0.f, 4.3f, 0.f)));
      built[d].append(meshes::box(vec3(2.4f, 0.14f, 0.14f), wood, p + vec3(0.f, 8.4f, 0.f)));
      // The first pole has no earlier one to be wired to; last holds the previous pole's foot from
      // then on.
      if (i > 0)
        for (float x : {-1.f, 1.f}) {
          const vec3 a = last + vec3(x, 8.5f, 0.f), b = p + vec3(x, 8.5f, 0.f);
          glm::mat4 m = glm::translate(glm::mat4(1.f), (a + b) * 0.5f - vec3(0.f, 0.4f, 0.f));
          m = m * glm::mat4_cast(engine::lookRotation(engine::safeNormalize(b - a)));
          built[d].append(meshes::box(vec3(0.04f, 0.04f, glm::length(b - a)), wire), m);
        }
      last = p;
    }
  }
  // Scatter n things along the piece at distances e0..e1 beyond the shoulder, spread
  // over the detail steps (the first third always, the rest as the level allows).
  // `reach` is how far the thing spreads from its middle, so it keeps clear of the road.
  template <class F>
  void scatter(int n, float e0, float e1, F&& make, float reach = 0.f) {
    for (int i = 0; i < n; ++i) {
      // Integer division splits the things into four nearly equal runs. Of 110 trees, numbers 0 to
      // 27 get step 0 and 83 to 109 get step 3.
      const int d = std::min(kSteps - 1, i * kSteps / std::max(n, 1));
      // Adding reach to the distance moves the thing's middle out, so its near edge keeps the
      // distance asked for. Spots are drawn independently, so two things may overlap.
      make(d, spot(side(), uni(e0, e1) + reach, uni(4.f, 496.f)));
    }
  }
};

}  // namespace

std::unique_ptr<engine::SceneObject> scenery(const RoadPieceData& piece, const std::string& kind, unsigned seed,
                                             unsigned landSeed, const Palette& palette, int maxDetail) {
  // Everything is generated whatever maxDetail is, and surplus steps are left out only at the end.
  // Skipping them earlier would skip their random draws and move the rest.
  auto root = engine::SceneObject::make("Env " + kind);
  Builder b(piece, landSeed, seed);
  auto trees = [&](int n, float e0, float e1, float pineShare) {
    b.scatter(n, e0, e1, [&](int d, vec3 p) {
      // One draw picks the kind: pines take pineShare and tall trees 30% of what is left. With 0.6
      // that means 60% pines, 12% tall and 28% round trees.
      const float r = b.uni(0.f, 1.f);
      if (r < pineShare)
        b.pine(d, p, b.uni(6.f, 12.f));
      else if (r < pineShare + (1.f - pineShare) * 0.3f)
        b.broadleaf(d, p, b.uni(8.f, 13.f), true);
      else
        b.broadleaf(d, p, b.uni(5.f, 9.f));
    });
  };
  auto bushes = [&](int n, float e0, float e1) {
    // Never in step 0, so the lowest level has no bushes; those meant for it join step 1.
    b.scatter(n, e0, e1, [&](int d, vec3 p) { b.bush(std::max(d, 1), p); });
  };
  auto rocks = [&](int n, float e0, float e1, float r0, float r1) {
    // Room is kept for the largest rock: with r1 = 3.5 the reach is 6.3 m, more than the 4.55 m of
    // its longest half axis.
    b.scatter(
        n, e0, e1, [&](int d, vec3 p) { b.rock(d, p, b.uni(r0, r1)); }, r1 * 1.8f);
  };
  auto lamps = [&](float spacing, int d) {
    // The right-hand posts are set half a spacing further on, so the sides alternate: at 70 m the
    // left has 10, 80, 150 and the right 45, 115, 185.
    for (float z = 10.f; z < 495.f; z += spacing)
      for (float s : {-1.f, 1.f}) b.lampPost(d, b.shoulder(s, 1.3f, z + (s > 0 ? spacing * 0.5f : 0.f)), s);
  };
  if (kind == "forest") {
    trees(110, 3.f, 140.f, 0.6f);
    bushes(40, 2.f, 40.f);
    rocks(14, 4.f, 80.f, 0.5f, 1.6f);
  } else if (kind == "fields") {
    trees(26, 20.f, 180.f, 0.15f);
    bushes(24, 3.f, 60.f);
    rocks(6, 6.f, 60.f, 0.4f, 1.f);
    b.fence(2, -1.f, 7.f, 20.f, 480.f);
    b.fence(2, 1.f, 9.f, 60.f, 420.f);
    b.powerLine(1, 1.f, 24.f);
  } else if (kind == "village") {
    // Capping the step at 2 folds the last quarter into it: the 16 houses fall 4, 4 and 8 over
    // steps 0 to 2.
    b.scatter(
        16, 3.f, 40.f, [&](int d, vec3 p) { b.house(std::min(d, 2), p, b.uni(-12.f, 12.f)); }, 6.f);
    trees(34, 6.f, 120.f, 0.3f);
    bushes(20, 3.f, 40.f);
    b.fence(2, -1.f, 5.f, 120.f, 380.f);
    lamps(70.f, 1);
  } else if (kind == "town") {
    // The widest block is 14 m, 7.2 m from middle to roof edge, so a reach of 7.5 keeps it off the
    // shoulder. Raise the reach along with the widths.
    b.scatter(
        24, 2.f, 36.f,
        [&](int d, vec3 p) {
          if (b.uni(0.f, 1.f) < 0.35f)
            b.house(std::min(d, 2), p, 0.f);
          else
            b.block(std::min(d, 2), p, b.uni(8.f, 14.f), b.uni(8.f, 12.f), b.uni(7.f, 16.f),
                    vec4(b.uni(0.7f, 0.92f), b.uni(0.66f, 0.85f), b.uni(0.58f, 0.75f), 1.f));
        },
        7.5f);
    trees(18, 4.f, 60.f, 0.2f);
    bushes(12, 2.f, 20.f);
    lamps(40.f, 1);
  } else if (kind == "hills") {
    rocks(40, 3.f, 150.f, 0.8f, 3.5f);
    trees(46, 6.f, 150.f, 0.75f);
    bushes(28, 2.f, 60.f);
    b.powerLine(1, -1.f, 30.f);
  } else if (kind == "city") {
    b.scatter(
        36, 2.f, 50.f,
        [&](int d, vec3 p) {
          // Three in ten are towers of 40 to 70 m; the others stay between 14 and 36 m.
          const float tall = b.uni(0.f, 1.f);
          const float g = b.uni(0.55f, 0.85f);
          b.block(std::min(d, 2), p, b.uni(10.f, 18.f), b.uni(10.f, 18.f),
                  tall < 0.3f ? b.uni(40.f, 70.f) : b.uni(14.f, 36.f),
                  vec4(g, g * b.uni(0.95f, 1.02f), g * b.uni(0.92f, 1.08f), 1.f));
        },
        9.5f);
    trees(12, 3.f, 14.f, 0.f);
    lamps(35.f, 1);
  } else {  // industry
    // Being the last branch, this also takes any kind not named above. The sheds are up to 30 m
    // wide, hence a reach of 16.
    b.scatter(
        14, 3.f, 50.f,
        [&](int d, vec3 p) {
          b.block(std::min(d, 2), p, b.uni(16.f, 30.f), b.uni(12.f, 20.f), b.uni(6.f, 11.f),
                  vec4(0.6f, 0.62f, 0.64f, 1.f));
        },
        16.f);
    b.scatter(8, 30.f, 80.f, [&](int d, vec3 p) {
      // Chimneys stand half a metre into the ground. They need no reach, as they are slim and at
      // least 30 m out.
      const float h = b.uni(18.f, 34.f);
      b.built[d].append(engine::meshes::cylinder(1.2f, h, vec4(0.62f, 0.45f, 0.4f, 1.f), {8, false, true}),
                        at(p + vec3(0.f, h * 0.5f - 0.5f, 0.f)));
    });
    b.scatter(
        6, 15.f, 60.f,
        [&](int d, vec3 p) {
          // A tank 7 m high with its middle at 3 m, so its lowest half metre is buried.
          b.built[d].append(engine::meshes::cylinder(5.f, 7.f, vec4(0.82f, 0.82f, 0.8f, 1.f), {12, false, true}),
                            at(p + vec3(0.f, 3.f, 0.f)));
        },
        6.f);
    b.fence(2, 1.f, 6.f, 40.f, 460.f);
    b.powerLine(1, -1.f, 22.f);
    bushes(10, 2.f, 30.f);
    lamps(50.f, 1);
  }
  // Moves the meshes out of the builder, so each group can be put only once. The parameter hides
  // the namespace alias of the same name, which is why share is called by its full name.
  auto put = [&](const char* name, Mesh* meshes, const std::shared_ptr<engine::Material>& mat) {
    for (int d = 0; d < kSteps; ++d) {
      // Empty steps get no object, so looking up a child such as "Built 3" may find nothing.
      if (meshes[d].positions.empty() || d > maxDetail) continue;
      engine::SceneObject& o = root->createChild(std::string(name) + " " + std::to_string(d));
      auto& r = o.add<engine::MeshRenderer>(engine::meshes::share(std::move(meshes[d])), mat);
      r.detail = d;
      r.stationary = true;
    }
  };
  put("Nature", b.nature, palette.nature);
  put("Built", b.built, palette.built);
  put("Windows", b.windows, palette.windows);
  return root;
}

}  // namespace game::props
