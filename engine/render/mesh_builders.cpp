/*
 * Generates procedural meshes, with each face wound by testing its cross product against a wanted
 * direction. Smooth surfaces share indexed vertices between neighbouring faces, while flat ones
 * store fresh corners for each triangle so edges stay hard. Both go through one vertex helper that
 * extends positions, normals, uvs and colours together, which keeps those arrays equal in length.
 * Builders return a mesh by value, and a last step can freeze it for shared use.
 */
#include "engine/render/mesh_builders.h"

#include <cmath>
#include <numbers>

namespace engine::meshes {

namespace {

uint32_t addVertex(Mesh& m, const vec3& p, const vec3& n, const vec2& uv, const vec4& color) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  m.colors.push_back(color);
  return static_cast<uint32_t>(m.positions.size() - 1);
}

// Pushes a triangle wound to face `facing` (the builders state which way a face should
// look; the winding follows from that, so no corner order has to be got right by hand).
void addTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c, const vec3& facing) {
  vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
  // Swapping two corners reverses the cross product. A zero dot product, as from a triangle
  // without area, keeps the order given.
  if (glm::dot(n, facing) < 0.f) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// Four corners going round the face in either direction.
void addQuad(Mesh& m, const vec3 (&p)[4], const vec2 (&uv)[4], const vec3& normal, const vec4& color) {
  uint32_t i[4];
  for (int k = 0; k < 4; ++k) i[k] = addVertex(m, p[k], normal, uv[k], color);
  // Both halves share the diagonal from corner 0 to corner 2, so the corners must go round the
  // outline and not cross over.
  addTriangle(m, i[0], i[1], i[2], normal);
  addTriangle(m, i[0], i[2], i[3], normal);
}

}  // namespace

Mesh box(vec3 size, vec4 color, vec3 center) {
  Mesh m;
  m.name = "Box";
  const vec3 h = size * 0.5f;
  const vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // For each axis and side: the face normal and two in-plane axes.
  const vec3 axes[3] = {kWorldRight, kWorldUp, kWorldForward};
  for (int a = 0; a < 3; ++a) {
    // The other two axes follow cyclically: for up (a = 1), u is forward and v is right.
    const vec3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
    for (float side : {1.f, -1.f}) {
      const vec3 n = axes[a] * side;
      // The product is per component, so only this axis's half size survives: a size of (2, 4, 6)
      // puts the bottom face at (0, -2, 0) from the center.
      const vec3 c = center + n * h;
      const vec3 du = u * h, dv = v * h;
      const vec3 p[4] = {c - du - dv, c + du - dv, c + du + dv, c - du + dv};
      addQuad(m, p, uv, n, color);
    }
  }
  return m;
}

Mesh quad(vec2 size, vec4 color) {
  Mesh m;
  m.name = "Quad";
  const vec2 h = size * 0.5f;
  const vec3 p[4] = {{-h.x, -h.y, 0}, {h.x, -h.y, 0}, {h.x, h.y, 0}, {-h.x, h.y, 0}};
  const vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Faces against world forward, so a viewer looking forward sees its front.
  addQuad(m, p, uv, -kWorldForward, color);
  return m;
}

Mesh torus(float radius, float tube, vec4 color, int segments, int sides) {
  Mesh m;
  m.name = "Torus";
  const int n = std::max(3, segments), k = std::max(3, sides);
  const float tau = 2.f * std::numbers::pi_v<float>;
  // One ring and one side more than asked: the seams get their own vertices for uv 1.
  for (int i = 0; i <= n; ++i) {
    // The modulo brings the last ring back to angle 0 exactly, so its positions match the first
    // ring without a rounding gap, while its u still reaches 1.
    const float a = tau * static_cast<float>(i % n) / static_cast<float>(n);
    const vec3 out(std::cos(a), 0.f, std::sin(a));
    for (int j = 0; j <= k; ++j) {
      const float b = tau * static_cast<float>(j % k) / static_cast<float>(k);
      // The normal swings from straight outward at b = 0 to straight up at a quarter turn. Scaled
      // by tube, it is also the step from the tube's centre line to the surface.
      const vec3 normal = out * std::cos(b) + vec3(0.f, std::sin(b), 0.f);
      addVertex(m, out * radius + normal * tube, normal,
                {static_cast<float>(i) / static_cast<float>(n), static_cast<float>(j) / static_cast<float>(k)}, color);
    }
  }
  // Each ring holds k + 1 vertices, so with k = 3, ring 2 and side 1 is vertex 9.
  const auto at = [k](int i, int j) { return static_cast<uint32_t>(i * (k + 1) + j); };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < k; ++j) {
      const uint32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
      const vec3 facing = safeNormalize(m.normals[a] + m.normals[b] + m.normals[c] + m.normals[d]);
      addTriangle(m, a, b, c, facing);
      addTriangle(m, a, c, d, facing);
    }
  return m;
}

Mesh cylinder(float radius, float height, vec4 color, const CylinderStyle& style) {
  Mesh m;
  m.name = "Cylinder";
  const int n = std::max(3, style.segments);
  const float y0 = -height * 0.5f, y1 = height * 0.5f;
  auto ring = [&](int i) {
    float a = 2.f * std::numbers::pi_v<float> * static_cast<float>(i % n) / static_cast<float>(n);
    return vec3(std::cos(a), 0.f, std::sin(a));
  };
  if (style.smooth) {
    // One column more than segments: the seam gets its own vertices for u = 1.
    for (int i = 0; i <= n; ++i) {
      vec3 d = ring(i);
      float u = static_cast<float>(i) / static_cast<float>(n);
      addVertex(m, d * radius + vec3(0, y0, 0), d, {u, 0.f}, color);
      addVertex(m, d * radius + vec3(0, y1, 0), d, {u, 1.f}, color);
    }
    for (int i = 0; i < n; ++i) {
      // Each column pushed its bottom vertex and then its top one, so column 3 owns 6 and 7 and
      // its neighbour 8 and 9.
      uint32_t b0 = 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
      vec3 out = safeNormalize(ring(i) + ring(i + 1));
      addTriangle(m, b0, t0, b1, out);
      addTriangle(m, b1, t0, t1, out);
    }
  } else {
    for (int i = 0; i < n; ++i) {
      vec3 d0 = ring(i), d1 = ring(i + 1);
      // One normal for the whole side, halfway between its two edges, gives the faceted look.
      // Every side therefore needs four vertices of its own.
      vec3 out = safeNormalize(d0 + d1);
      float u0 = static_cast<float>(i) / static_cast<float>(n), u1 = static_cast<float>(i + 1) / static_cast<float>(n);
      const vec3 p[4] = {d0 * radius + vec3(0, y0, 0), d1 * radius + vec3(0, y0, 0), d1 * radius + vec3(0, y1, 0),
                         d0 * radius + vec3(0, y1, 0)};
      const vec2 uv[4] = {{u0, 0}, {u1, 0}, {u1, 1}, {u0, 1}};
      addQuad(m, p, uv, out, color);
    }
  }
  if (style.caps) {
    for (float side : {-1.f, 1.f}) {
      const vec3 up(0.f, side, 0.f);
      const float y = side > 0 ? y1 : y0;
      // The caps need new vertices because those of the wall have sideways normals. The rim holds
      // just n of them and the fan wraps by modulo, as the disc's uvs have no seam.
      uint32_t c = addVertex(m, {0, y, 0}, up, {0.5f, 0.5f}, color);
      uint32_t first = static_cast<uint32_t>(m.positions.size());
      for (int i = 0; i < n; ++i) {
        vec3 d = ring(i);
        addVertex(m, d * radius + vec3(0, y, 0), up, {0.5f + 0.5f * d.x, 0.5f + 0.5f * d.z}, color);
      }
      for (int i = 0; i < n; ++i)
        addTriangle(m, c, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>((i + 1) % n), up);
    }
  }
  return m;
}

Mesh ribbon(const std::vector<vec3>& path, float leftWidth, float rightWidth, vec4 color, const RibbonStyle& style) {
  Mesh m;
  m.name = "Ribbon";
  // Repeated points would give no direction: drop them (and a closing point equal to the first).
  std::vector<vec3> pts;
  pts.reserve(path.size());
  for (const vec3& p : path)
    if (pts.empty() || glm::length(p - pts.back()) > 1e-5f) pts.push_back(p);
  if (style.closed && pts.size() > 2 && glm::length(pts.front() - pts.back()) <= 1e-5f) pts.pop_back();
  const size_t n = pts.size();
  if (n < 2) return m;
  // A loop needs three distinct points. A closed path A, B, A loses its last point above and is
  // built as an open strip from A to B.
  const bool closed = style.closed && n > 2;
  const vec3 up = safeNormalize(style.up) == vec3(0.f) ? kWorldUp : safeNormalize(style.up);

  auto segmentDir = [&](size_t i) {  // from point i to the next
    return safeNormalize(pts[(i + 1) % n] - pts[i]);
  };
  auto sideOf = [&](const vec3& dir, const vec3& fallback) {
    // With up along +y and travel along +z this gives +x, the right edge. Travel parallel to up
    // has no side of its own, so the fallback keeps the ribbon from twisting there.
    vec3 s = safeNormalize(glm::cross(up, dir));
    return s == vec3(0.f) ? fallback : s;
  };

  vec3 lastSide = kWorldRight;
  float v = 0.f;
  const size_t rows = closed ? n + 1 : n;  // a closed strip repeats the first row for the seam's uvs
  for (size_t r = 0; r < rows; ++r) {
    const size_t i = r % n;
    // The ends of an open strip have a single neighbouring segment and take their direction from
    // it alone, while a closed one wraps round.
    const bool hasIn = closed || i > 0;
    const bool hasOut = closed || i + 1 < n;
    vec3 in = hasIn ? segmentDir((i + n - 1) % n) : vec3(0.f);
    vec3 out = hasOut ? segmentDir(i) : vec3(0.f);
    vec3 tangent = safeNormalize(in + out);
    if (tangent == vec3(0.f)) tangent = hasOut ? out : in;  // a full reversal
    vec3 side = sideOf(tangent, lastSide);
    // Mitre: stretch the corner so each segment keeps its width.
    float scale = 1.f;
    vec3 segSide = sideOf(hasOut ? out : in, side);
    // At a right-angle turn the tangent lies 45 degrees off each segment: cosA is about 0.71 and
    // the widths grow by about 1.41, unless maxMiter is lower. The limit stops sharp corners from
    // shooting far out, and it counts as at least 1.
    float cosA = glm::dot(side, segSide);
    if (cosA > 1e-4f)
      scale = std::min(1.f / cosA, std::max(1.f, style.maxMiter));
    else
      scale = std::max(1.f, style.maxMiter);
    lastSide = side;
    // On the repeated row of a closed strip, i is 0 and the previous point is the last one, so v
    // also includes the closing segment.
    if (r > 0) v += glm::length(pts[i] - pts[(i + n - 1) % n]) * style.uvPerMeter;
    vec3 normal = safeNormalize(glm::cross(tangent, side));
    if (normal == vec3(0.f)) normal = up;
    addVertex(m, pts[i] - side * (leftWidth * scale), normal, {0.f, v}, color);
    addVertex(m, pts[i] + side * (rightWidth * scale), normal, {1.f, v}, color);
  }
  for (size_t r = 0; r + 1 < rows; ++r) {
    uint32_t l0 = static_cast<uint32_t>(2 * r), r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
    // Only the sign of the dot product matters, so the sum needs no normalising.
    vec3 facing = m.normals[l0] + m.normals[l1];
    addTriangle(m, l0, l1, r0, facing);
    addTriangle(m, r0, l1, r1, facing);
  }
  return m;
}

}  // namespace engine::meshes

namespace engine::meshes {

namespace {

// One triangle with its own three corners, so it keeps a face normal (flat shading).
void flatTriangle(Mesh& m, const vec3& a, const vec3& b, const vec3& c, const vec3& facing, const vec4& color) {
  vec3 n = safeNormalize(glm::cross(b - a, c - a));
  // The normal and the corner order flip together, so the stored normal agrees with the winding.
  // The uvs go by output order, so in a flipped triangle c gets (1, 0).
  const bool flip = glm::dot(n, facing) < 0.f;
  if (flip) n = -n;
  const uint32_t i0 = addVertex(m, a, n, {0.f, 0.f}, color);
  const uint32_t i1 = addVertex(m, flip ? c : b, n, {1.f, 0.f}, color);
  const uint32_t i2 = addVertex(m, flip ? b : c, n, {0.f, 1.f}, color);
  m.indices.insert(m.indices.end(), {i0, i1, i2});
}

// Splits along a to c. Corners that are not in one plane give two triangles with different
// normals, hence a visible crease.
void flatQuad(Mesh& m, const vec3& a, const vec3& b, const vec3& c, const vec3& d, const vec3& facing,
              const vec4& color) {
  flatTriangle(m, a, b, c, facing, color);
  flatTriangle(m, a, c, d, facing, color);
}

}  // namespace

Mesh cone(float radius, float height, vec4 color, int segments, bool base) {
  Mesh m;
  m.name = "Cone";
  const int n = std::max(3, segments);
  const vec3 apex(0.f, height, 0.f);
  for (int i = 0; i < n; ++i) {
    const float a0 = 2.f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
    const float a1 = 2.f * std::numbers::pi_v<float> * static_cast<float>(i + 1) / static_cast<float>(n);
    const vec3 p0(std::cos(a0) * radius, 0.f, std::sin(a0) * radius),
        p1(std::cos(a1) * radius, 0.f, std::sin(a1) * radius);
    // A slope's normal rises by radius / height for each unit outward: radius 1 and height 2 give
    // 0.5. The floor on height avoids dividing by zero.
    const vec3 out = safeNormalize(p0 + p1) + vec3(0.f, radius / std::max(height, 1e-3f), 0.f);
    flatTriangle(m, p0, p1, apex, out, color);
    if (base) flatTriangle(m, vec3(0.f), p1, p0, -kWorldUp, color);
  }
  return m;
}

Mesh blob(float radius, vec4 color, unsigned seed, float jitter, vec3 scale) {
  Mesh m;
  m.name = "Blob";
  // The golden ratio, about 1.618, makes these twelve points the corners of a regular icosahedron.
  const float t = (1.f + std::sqrt(5.f)) * 0.5f;
  vec3 v[12] = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  uint32_t h = seed * 2654435761u + 1013904223u;
  for (vec3& p : v) {
    h = h * 1664525u + 1013904223u;
    // The top 24 bits become a number from -1 up to just below 1, so a jitter of 0.2 gives radii
    // from 0.8 to just under 1.2 times the base. Corners move before the faces are cut, so
    // neighbouring faces still meet, and the same seed repeats the same shape.
    const float r = 1.f + jitter * (static_cast<float>(h >> 8) / 16777216.f * 2.f - 1.f);
    p = safeNormalize(p) * radius * r * scale;
  }
  static const int f[20][3] = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                               {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                               {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
  for (const auto& tri : f) {
    const vec3 &a = v[tri[0]], &b = v[tri[1]], &c = v[tri[2]];
    // The face's midpoint serves as its outward direction, which holds while the origin lies
    // inside the blob.
    flatTriangle(m, a, b, c, (a + b + c) / 3.f, color);
  }
  return m;
}

Mesh extrudeProfile(const std::vector<vec2>& profile, float width, float topWidth, float bevel, vec4 color) {
  Mesh m;
  m.name = "Profile";
  const size_t n = profile.size();
  if (n < 3) return m;
  vec2 centre(0.f);
  float ymin = profile[0].y, ymax = profile[0].y;
  for (const vec2& p : profile) {
    centre += p;
    ymin = std::min(ymin, p.y);
    ymax = std::max(ymax, p.y);
  }
  centre /= static_cast<float>(n);
  const float span = std::max(ymax - ymin, 1e-4f);
  // Half width at a height, and the profile pulled in toward its centre by the bevel.
  auto half = [&](float y) { return 0.5f * (width + (topWidth - width) * (y - ymin) / span); };
  std::vector<vec2> inner(n);
  for (size_t i = 0; i < n; ++i) {
    const vec2 d = profile[i] - centre;
    const float len = glm::length(d);
    // With a bevel of 1, a point 5 from the centre moves to 4. A point no farther out than the
    // bevel lands on the centre instead of passing through it.
    inner[i] = len > bevel ? centre + d * ((len - bevel) / len) : centre;
  }
  const float b = std::max(bevel, 0.f);
  // The profile's x becomes z and its y stays height, while the extrusion runs along x.
  auto at = [](const vec2& p, float x) { return vec3(x, p.y, p.x); };
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    const vec2 &p = profile[i], &q = profile[j];
    const vec2 mid = (p + q) * 0.5f;
    // Outward is taken from the centre to the edge's midpoint, so the centre has to lie on the
    // inner side of every edge, as in a convex profile.
    const vec2 outward2 = mid - centre;
    const vec3 outward(0.f, outward2.y, outward2.x);
    // The outer outline stops short by the bevel and the inner one reaches full width: at half
    // width 1 and bevel 0.1, the chamfer runs from x = 0.9 to 1 where both heights are equal.
    const float hp = half(p.y) - b, hq = half(q.y) - b;
    // The band across the top, bottom, front and back.
    flatQuad(m, at(p, -hp), at(q, -hq), at(q, hq), at(p, hp), outward, color);
    for (float side : {-1.f, 1.f}) {
      // Chamfer from the band to the side face, then the side face itself (a fan).
      const float hip = half(inner[i].y), hiq = half(inner[j].y);
      const vec3 facing = outward + vec3(side, 0.f, 0.f);
      if (b > 0.f)
        flatQuad(m, at(p, side * hp), at(q, side * hq), at(inner[j], side * hiq), at(inner[i], side * hip), facing,
                 color);
      // Without a bevel there is no chamfer to meet, so the fan uses the outer outline directly.
      flatTriangle(m, vec3(side * half(centre.y), centre.y, centre.x),
                   at(b > 0.f ? inner[i] : p, side * (b > 0.f ? hip : hp)),
                   at(b > 0.f ? inner[j] : q, side * (b > 0.f ? hiq : hq)), vec3(side, 0.f, 0.f), color);
    }
  }
  return m;
}

Mesh gableRoof(float width, float depth, float height, vec4 color) {
  Mesh m;
  m.name = "Roof";
  const float hw = width * 0.5f, hd = depth * 0.5f;
  // The eaves lie at y = 0 and the ridge runs along z above x = 0. There is no underside.
  const vec3 l0(-hw, 0, -hd), l1(-hw, 0, hd), r0(hw, 0, -hd), r1(hw, 0, hd), t0(0, height, -hd), t1(0, height, hd);
  // This is perpendicular to the slope: width 4 and height 1 rise along (2, 1), and (-1, 2) points
  // up and out to the left.
  flatQuad(m, l0, l1, t1, t0, vec3(-height, hw, 0.f), color);
  flatQuad(m, r0, t0, t1, r1, vec3(height, hw, 0.f), color);
  flatTriangle(m, l0, t0, r0, -kWorldForward, color);
  flatTriangle(m, l1, r1, t1, kWorldForward, color);
  return m;
}

// Taking the mesh by value lets a caller move it in without copying the arrays. Spare capacity is
// trimmed first, because the const result can no longer grow.
std::shared_ptr<const Mesh> share(Mesh m) {
  m.positions.shrink_to_fit();
  m.normals.shrink_to_fit();
  m.colors.shrink_to_fit();
  m.uvs.shrink_to_fit();
  m.indices.shrink_to_fit();
  return std::make_shared<const Mesh>(std::move(m));
}

}  // namespace engine::meshes
