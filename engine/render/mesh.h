#pragma once
// Triangle mesh as plain arrays, built on the CPU (procedural scenes) and uploaded by the
// backend. Winding: seen from the side its normal points to, a front face runs clockwise
// in our left-handed world, i.e. normal = cross(b - a, c - a). Camera matrices keep that
// handedness into GL clip space, so the GL backend culls with glFrontFace(GL_CW).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace engine {

// Axis-aligned box around the vertices; empty when there are none.
struct MeshBounds {
  vec3 min{0.f};
  vec3 max{0.f};
  bool empty = true;

  vec3 center() const { return (min + max) * 0.5f; }
  vec3 size() const { return max - min; }
  vec3 extents() const { return (max - min) * 0.5f; }
  void encapsulate(const vec3& p);
  bool contains(const vec3& p) const;
};

struct Mesh {
  std::string name;
  std::vector<vec3> positions;
  std::vector<vec3> normals;      // per vertex; empty = backend derives flat normals
  std::vector<vec4> colors;       // per vertex; empty = white
  std::vector<vec2> uvs;          // per vertex; empty = no texture coordinates
  std::vector<uint32_t> indices;  // three per triangle

  size_t vertexCount() const { return positions.size(); }
  size_t triangleCount() const { return indices.size() / 3; }
  MeshBounds bounds() const;

  // Area-weighted smooth normals from the triangles (shared vertices get the average).
  void recalculateNormals();
  // Adds another mesh placed by `transform` (normals follow its inverse transpose), so
  // many small pieces draw as one. Attribute arrays missing on one side are filled in
  // (normals from the triangles, white, zero uvs) so the result stays consistent.
  void append(const Mesh& other, const glm::mat4& transform = glm::mat4(1.f));
  // Per-vertex arrays match the positions (or are empty), indices come in threes and
  // stay in range. Fills why with the first problem.
  bool valid(std::string* why = nullptr) const;
};

}  // namespace engine
