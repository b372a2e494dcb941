/*
 * Checks the shapes made by the mesh builders and the operations of Mesh itself: bounds, normals,
 * appending and validation. expectWellFormed is the shared test of structure and winding, run on a
 * table of shapes and again on the result of an append. The other tests compare sizes, positions
 * and texture coordinates with values worked out by hand. The ribbon tests depend on vertex order:
 * each path point gives a row of two vertices, left then right, so row r starts at index 2 * r.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/render/mesh.h"
#include "engine/render/mesh_builders.h"

using namespace engine;
using meshes::RibbonStyle;

namespace {

// Every builder must give a consistent mesh whose triangles face the way its normals do
// (clockwise fronts: cross(b - a, c - a) along the normal) and none of zero area.
void expectWellFormed(const Mesh& m) {
  std::string why;
  // This has to come first, because the loops below use the indices to read positions and normals.
  // A failed ASSERT leaves only this function, so the calling test carries on.
  ASSERT_TRUE(m.valid(&why)) << why;
  ASSERT_GT(m.triangleCount(), 0u);
  // valid() accepts a mesh that lacks an attribute, as the untextured mesh further down shows, so
  // the presence of all three is checked here.
  ASSERT_EQ(m.normals.size(), m.vertexCount());
  ASSERT_EQ(m.colors.size(), m.vertexCount());
  ASSERT_EQ(m.uvs.size(), m.vertexCount());
  for (const vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.f, 1e-4f);
  for (size_t t = 0; t < m.triangleCount(); ++t) {
    const uint32_t a = m.indices[3 * t], b = m.indices[3 * t + 1], c = m.indices[3 * t + 2];
    const vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    // The cross product is twice the triangle's area as a vector. Its length is tested before
    // normalize, which would give NaN for a zero vector.
    ASSERT_GT(glm::length(face), 1e-6f) << "triangle " << t << " has no area";
    // Smooth normals lean away from the flat face, so the limit is 0.3, about 72 degrees, and not
    // close to 1. On a smooth three-sided tube they stand 60 degrees off, a dot product of 0.5.
    for (uint32_t v : {a, b, c})
      ASSERT_GT(glm::dot(glm::normalize(face), m.normals[v]), 0.3f) << "triangle " << t << " is wound backwards";
  }
}

TEST(MeshBuilders, EveryShapeIsWellFormedAndFrontFacing) {
  // The path turns by about 45, 45 and 63 degrees and climbs 1 on one leg, so the ribbon is tried
  // on corners and a slope together.
  const std::vector<vec3> bend = {{0, 0, 0}, {0, 0, 10}, {5, 0, 15}, {15, 1, 15}, {20, 1, 5}};
  struct Case {
    const char* name;
    std::function<Mesh()> build;
  };
  const Case cases[] = {
      {"box", [] { return meshes::box(vec3(2, 3, 4), vec4(1, 0, 0, 1), vec3(1, 1, 1)); }},
      {"quad", [] { return meshes::quad(vec2(3, 1)); }},
      {"cylinder smooth", [] { return meshes::cylinder(0.5f, 4.f); }},
      {"cylinder facets",
       [] {
         return meshes::cylinder(1.f, 2.f, vec4(1), {6, false, true});
       }},
      {"cylinder open",
       [] {
         return meshes::cylinder(1.f, 2.f, vec4(1), {3, true, false});
       }},
      {"torus", [] { return meshes::torus(0.19f, 0.02f); }},
      {"torus coarse", [] { return meshes::torus(1.f, 0.5f, vec4(1), 6, 4); }},
      {"ribbon straight",
       [] {
         return meshes::ribbon({{0, 0, 0}, {0, 0, 10}}, 3.f, 3.f);
       }},
      {"ribbon bends", [&] { return meshes::ribbon(bend, 4.f, 2.f); }},
      {"ribbon circuit",
       [&] {
         RibbonStyle closed;
         // The last point is joined back to the first, so the four corners need no repeated start
         // point.
         closed.closed = true;
         return meshes::ribbon({{0, 0, 0}, {0, 0, 50}, {40, 0, 50}, {40, 0, 0}}, 5.f, 5.f, vec4(1), closed);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Because the helper's ASSERTs end only the helper, one bad shape does not keep the rest from
    // being tried.
    expectWellFormed(c.build());
  }
}

TEST(MeshBuilders, BoxIsClosedAroundItsCentreWithOutwardFaces) {
  const vec3 center(1, 2, 3), size(2, 4, 6);
  Mesh m = meshes::box(size, vec4(0.2f, 0.4f, 0.6f, 1), center);
  EXPECT_EQ(m.triangleCount(), 12u);
  MeshBounds b = m.bounds();
  // Exact comparison works because the halves and sums here are whole numbers: the box runs from
  // (0, 0, 0) to (2, 4, 6).
  EXPECT_EQ(b.min, center - size * 0.5f);
  EXPECT_EQ(b.max, center + size * 0.5f);
  for (size_t i = 0; i < m.vertexCount(); ++i) {
    // The box is convex, so a normal points outward when it agrees with the offset from the
    // centre. The centre has to be subtracted as it is not the origin.
    EXPECT_GT(glm::dot(m.normals[i], m.positions[i] - center), 0.f);
    EXPECT_EQ(m.colors[i], vec4(0.2f, 0.4f, 0.6f, 1));
  }
}

TEST(MeshBuilders, QuadFacesMinusZWithUvOriginBottomLeft) {
  Mesh m = meshes::quad(vec2(4, 2));
  ASSERT_EQ(m.vertexCount(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(m.normals[i], vec3(0, 0, -1));
    EXPECT_EQ(m.positions[i].z, 0.f);
    // From the front (-Z) +X is to the right, so u grows with x and v with y.
    EXPECT_EQ(m.uvs[i], vec2(m.positions[i].x > 0 ? 1.f : 0.f, m.positions[i].y > 0 ? 1.f : 0.f));
  }
  EXPECT_EQ(m.bounds().size(), vec3(4, 2, 0));
}

TEST(MeshBuilders, CylinderIsUprightAndCentred) {
  Mesh m = meshes::cylinder(0.5f, 4.f, vec4(1), {8, true, true});
  MeshBounds b = m.bounds();
  EXPECT_NEAR(b.min.y, -2.f, 1e-6f);
  EXPECT_NEAR(b.max.y, 2.f, 1e-6f);
  // The full radius is reached on X only if a vertex of the ring lies on that axis; between
  // vertices the flat sides fall inside the circle.
  EXPECT_NEAR(b.max.x, 0.5f, 1e-6f);
  for (size_t i = 0; i < m.vertexCount(); ++i) {
    const vec3& p = m.positions[i];
    EXPECT_LE(std::hypot(p.x, p.z), 0.5f + 1e-5f);
    // Cap normals run along Y, so their dot product with a horizontal offset is zero and would
    // fail the strict check for the sides.
    const bool cap = std::fabs(m.normals[i].y) > 0.99f;
    if (!cap) {
      EXPECT_GT(glm::dot(m.normals[i], vec3(p.x, 0, p.z)), 0.f) << "side normals point out";
    }
  }
}

TEST(MeshBuilders, TorusLiesFlatAroundItsAxis) {
  const Mesh m = meshes::torus(2.f, 0.25f);
  const MeshBounds b = m.bounds();
  // The outer edge is the ring radius plus the tube radius, 2 + 0.25.
  EXPECT_NEAR(b.max.x, 2.25f, 1e-4f);
  EXPECT_NEAR(b.min.z, -2.25f, 1e-3f);
  EXPECT_NEAR(b.max.y, 0.25f, 1e-3f);
  for (const vec3& p : m.positions) {  // every point is one tube radius from the centre line
    const vec2 flat(p.x, p.z);
    // The pair is the point's offset within the tube's cross-section: outward from the centre
    // circle, then up. For example (2.25, 0, 0) gives (0.25, 0), of length 0.25.
    EXPECT_NEAR(glm::length(vec2(glm::length(flat) - 2.f, p.y)), 0.25f, 1e-4f);
  }
}

TEST(MeshBuilders, StraightRibbonSpansLeftAndRightWidths) {
  RibbonStyle style;
  style.uvPerMeter = 0.5f;
  // The widths differ so that swapped sides would show.
  Mesh m = meshes::ribbon({{0, 0, 0}, {0, 0, 4}, {0, 0, 10}}, 2.f, 3.f, vec4(1), style);
  // Three path points give three rows of two vertices, and the two spans between them give two
  // triangles each.
  ASSERT_EQ(m.vertexCount(), 6u);
  ASSERT_EQ(m.triangleCount(), 4u);
  for (size_t row = 0; row < 3; ++row) {
    const vec3& left = m.positions[2 * row];
    const vec3& right = m.positions[2 * row + 1];
    // Heading +Z with +Y up, right is +X.
    EXPECT_FLOAT_EQ(left.x, -2.f);
    EXPECT_FLOAT_EQ(right.x, 3.f);
    EXPECT_EQ(m.normals[2 * row], vec3(0, 1, 0));
    EXPECT_EQ(m.uvs[2 * row].x, 0.f);
    EXPECT_EQ(m.uvs[2 * row + 1].x, 1.f);
  }
  // v is the distance along the path times uvPerMeter: 4 * 0.5 = 2 at the second point and 10 *
  // 0.5 = 5 at the third.
  EXPECT_FLOAT_EQ(m.uvs[2].y, 2.f);
  EXPECT_FLOAT_EQ(m.uvs[4].y, 5.f);
}

// Distance from p to the infinite line through a and b, in the XZ plane.
float lineDistance(vec3 p, vec3 a, vec3 b) {
  // a and b must differ in X or Z, or there is no direction to normalise.
  vec2 d = glm::normalize(vec2(b.x - a.x, b.z - a.z));
  vec2 r(p.x - a.x, p.z - a.z);
  // The 2D cross product of a unit direction and an offset has the size of the perpendicular
  // distance.
  return std::fabs(d.x * r.y - d.y * r.x);
}

TEST(MeshBuilders, RibbonCornersAreMitredToKeepTheWidth) {
  const vec3 a(0, 0, 0), corner(0, 0, 10), b(10, 0, 10);
  Mesh m = meshes::ribbon({a, corner, b}, 2.f, 2.f);
  // Vertices 2 and 3 are the row at the corner point.
  const vec3& left = m.positions[2];
  const vec3& right = m.positions[3];
  // Both edges stay 2 m from both legs of the right-angle turn.
  for (const vec3& edge : {left, right}) {
    // The path turns from +Z to +X, which puts the left edge at (-2, 0, 12) and the right at (2,
    // 0, 8). Each is about 2.83 from the corner, 1.41 times the width, so the default mitre limit
    // must allow at least that.
    EXPECT_NEAR(lineDistance(edge, a, corner), 2.f, 1e-4f);
    EXPECT_NEAR(lineDistance(edge, corner, b), 2.f, 1e-4f);
  }
  // A hairpin would need a huge mitre: it is capped.
  RibbonStyle capped;
  capped.maxMiter = 1.5f;
  Mesh hairpin = meshes::ribbon({{0, 0, 0}, {0, 0, 10}, {0.5f, 0, 0}}, 2.f, 2.f, vec4(1), capped);
  // maxMiter is a multiple of the width, so this edge may stand at most 3 from the turning point.
  EXPECT_LE(glm::length(hairpin.positions[2] - vec3(0, 0, 10)), 2.f * 1.5f + 1e-4f);
}

TEST(MeshBuilders, ClosedRibbonJoinsTheEndsWithASeam) {
  RibbonStyle closed;
  closed.closed = true;
  const std::vector<vec3> loop = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}, {0, 0, 0}};
  Mesh m = meshes::ribbon(loop, 1.f, 1.f, vec4(1), closed);
  EXPECT_EQ(m.triangleCount(), 8u) << "four sides, the repeated end point dropped";
  // The final row lies on the first but has vertices of its own. Four sides of 10 bring v to 40
  // there; sharing row 0 would run the texture backwards over the last side.
  const size_t last = m.vertexCount() - 2;
  EXPECT_EQ(m.positions[last], m.positions[0]);
  EXPECT_EQ(m.positions[last + 1], m.positions[1]);
  EXPECT_FLOAT_EQ(m.uvs[last].y, 40.f) << "v keeps counting round the circuit";
}

TEST(MeshBuilders, RibbonIgnoresRepeatedPointsAndNeedsTwo) {
  EXPECT_EQ(meshes::ribbon({}, 1, 1).vertexCount(), 0u);
  // Two equal points count as one and give no direction, so the result is an empty mesh.
  EXPECT_EQ(meshes::ribbon({{1, 2, 3}, {1, 2, 3}}, 1, 1).vertexCount(), 0u);
  Mesh m = meshes::ribbon({{0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {0, 0, 5}, {0, 0, 9}}, 1, 1);
  // Three distinct points remain, at z = 0, 5 and 9, with two vertices each.
  EXPECT_EQ(m.vertexCount(), 6u);
  // A zero-length span left in the path would have no direction and could spread NaN into the
  // positions.
  for (const vec3& p : m.positions) EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.z));
}

TEST(Mesh, BoundsOfNothingAreEmpty) {
  Mesh m;
  EXPECT_TRUE(m.bounds().empty);
  // The empty flag has to be honoured here; a box merely collapsed onto the origin would contain
  // this point.
  EXPECT_FALSE(m.bounds().contains(vec3(0)));
  m.positions = {{1, -1, 0}, {-2, 3, 5}};
  MeshBounds b = m.bounds();
  EXPECT_FALSE(b.empty);
  // Each axis is taken separately, so the corner mixes x from the second point with y and z from
  // the first.
  EXPECT_EQ(b.min, vec3(-2, -1, 0));
  EXPECT_EQ(b.max, vec3(1, 3, 5));
  EXPECT_EQ(b.center(), vec3(-0.5f, 1, 2.5f));
  EXPECT_TRUE(b.contains(vec3(0, 0, 1)));
}

TEST(Mesh, RecalculatedNormalsFollowTheWinding) {
  Mesh m = meshes::quad();
  // With the stored normals gone, the result can come only from the order of the indices.
  m.normals.clear();
  m.recalculateNormals();
  for (const vec3& n : m.normals) EXPECT_NEAR(glm::distance(n, vec3(0, 0, -1)), 0.f, 1e-6f);
}

TEST(Mesh, AppendPlacesTheOtherMeshAndOffsetsItsIndices) {
  Mesh road = meshes::ribbon({{0, 0, 0}, {0, 0, 10}}, 1, 1);
  const size_t before = road.vertexCount();
  // A sign quad turned to face +X and lifted: its normal must turn with it.
  glm::mat4 place = glm::translate(glm::mat4(1.f), vec3(0, 2, 5)) *
                    glm::mat4_cast(glm::angleAxis(glm::radians(-90.f), vec3(0, 1, 0))) *
                    glm::scale(glm::mat4(1.f), vec3(2, 1, 1));
  Mesh sign = meshes::quad();
  // The placement scales first, then turns, then lifts. The doubling therefore acts on the quad's
  // own X, which the turn afterwards lays along Z.
  road.append(sign, place);
  expectWellFormed(road);
  EXPECT_EQ(road.vertexCount(), before + 4);
  // The sign's six indices are the last ones and must be shifted past the road's vertices, or its
  // triangles would use road corners.
  EXPECT_EQ(road.indices[road.indices.size() - 6], before + sign.indices[0]);
  MeshBounds placed;
  for (size_t i = before; i < road.vertexCount(); ++i) {
    placed.encapsulate(road.positions[i]);
    // The normals must also come out at unit length although the scale is uneven.
    EXPECT_NEAR(glm::distance(road.normals[i], vec3(1, 0, 0)), 0.f, 1e-5f);
  }
  // 2 wide (scaled) along Z after the turn, 1 high around y = 2, flat in X.
  EXPECT_NEAR(glm::distance(placed.min, vec3(0, 1.5f, 4)), 0.f, 1e-5f);
  EXPECT_NEAR(glm::distance(placed.max, vec3(0, 2.5f, 6)), 0.f, 1e-5f);
}

TEST(Mesh, AppendFillsAttributesOnlyOneSideHas) {
  Mesh bare;
  // cross(b - a, c - a) for these points is (0, 0, -1), the normal expected of vertex 0 below.
  bare.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  bare.indices = {0, 1, 2};
  Mesh coloured = meshes::quad(vec2(1), vec4(1, 0, 0, 1));
  bare.append(coloured);
  std::string why;
  ASSERT_TRUE(bare.valid(&why)) << why;
  // Three vertices from bare and four from the quad. Those without a colour are filled in white
  // and the quad's keep their red.
  ASSERT_EQ(bare.colors.size(), 7u);
  EXPECT_EQ(bare.colors[0], vec4(1));
  EXPECT_EQ(bare.colors[6], vec4(1, 0, 0, 1));
  EXPECT_EQ(bare.normals.size(), 7u);
  EXPECT_NEAR(glm::distance(bare.normals[0], vec3(0, 0, -1)), 0.f, 1e-6f) << "derived from the winding";

  Mesh plain;
  plain.append(bare);
  Mesh untextured;
  untextured.positions = bare.positions;
  untextured.indices = bare.indices;
  // Source and target are the same object, so append reads from the very arrays it is extending.
  untextured.append(untextured);  // neither side has uvs: none invented
  EXPECT_TRUE(untextured.uvs.empty());
  EXPECT_TRUE(untextured.valid());
}

TEST(Mesh, ValidityNamesTheFirstProblem) {
  struct Case {
    const char* name;
    std::function<void(Mesh&)> spoil;
    const char* expect;
  };
  const Case cases[] = {
      {"normals", [](Mesh& m) { m.normals.pop_back(); }, "normals"},
      {"colours", [](Mesh& m) { m.colors.push_back(vec4(1)); }, "colours"},
      {"uvs", [](Mesh& m) { m.uvs.resize(1); }, "uvs"},
      {"partial triangle", [](Mesh& m) { m.indices.push_back(0); }, "multiple of three"},
      {"out of range", [](Mesh& m) { m.indices[4] = 4; }, "index 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a fresh quad with four vertices and six indices, so each message has
    // one cause. Index value 4, for instance, is one past the last vertex.
    Mesh m = meshes::quad();
    c.spoil(m);
    std::string why;
    EXPECT_FALSE(m.valid(&why));
    // Only a fragment is looked for, so the rest of the message can be reworded freely.
    EXPECT_NE(why.find(c.expect), std::string::npos) << why;
  }
}

}  // namespace
