/*
 * Measures, shades, joins and checks triangle meshes kept as parallel arrays. Bounds grow point by
 * point from an empty box, and normals are summed over the index triples. Joining first places the
 * other mesh in a temporary, then adds its arrays at the end of this one, rebuilding normals on
 * whichever side lacks them. The validity check only reads.
 */
#include "engine/render/mesh.h"

namespace engine {

void MeshBounds::encapsulate(const vec3& p) {
  // The first point replaces the zero corners, so a mesh lying wholly at x = 5 to 6 gets no box
  // stretched back to the origin.
  if (empty) {
    min = max = p;
    empty = false;
    return;
  }
  min = glm::min(min, p);
  max = glm::max(max, p);
}

bool MeshBounds::contains(const vec3& p) const {
  return !empty && p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
}

MeshBounds Mesh::bounds() const {
  MeshBounds b;
  for (const vec3& p : positions) b.encapsulate(p);
  return b;
}

void Mesh::recalculateNormals() {
  normals.assign(positions.size(), vec3(0.f));
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
    // A triangle naming a vertex that does not exist adds nothing to the normals.
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Unnormalised: its length is twice the area, which gives the weighting.
    vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (vec3& n : normals) n = safeNormalize(n);
}

void Mesh::append(const Mesh& other, const glm::mat4& transform) {
  const size_t base = positions.size();
  const size_t add = other.positions.size();
  // An optional array present on either side ends up full length on the result.
  const bool wantNormals = !normals.empty() || !other.normals.empty();
  const bool wantColors = !colors.empty() || !other.colors.empty();
  const bool wantUvs = !uvs.empty() || !other.uvs.empty();
  // These fills must come before the positions grow, since base has to match the old vertices
  // alone.
  if (wantNormals && normals.size() != base) recalculateNormals();
  if (wantColors) colors.resize(base, vec4(1.f));
  if (wantUvs) uvs.resize(base, vec2(0.f));

  Mesh placed;
  placed.positions.reserve(add);
  for (const vec3& p : other.positions) placed.positions.push_back(vec3(transform * vec4(p, 1.f)));
  if (wantNormals) {
    if (other.normals.size() == add) {
      // With a scale of (2, 1, 1), a normal (1, 1, 0) becomes (0.5, 1, 0) before normalising,
      // which stays perpendicular to the stretched surface.
      const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
      for (const vec3& n : other.normals) placed.normals.push_back(safeNormalize(normalMatrix * n));
    } else {
      // The positions here are already transformed, so the rebuilt normals need no turning. These
      // indices serve only that rebuild.
      placed.indices = other.indices;
      placed.recalculateNormals();
    }
  }

  positions.insert(positions.end(), placed.positions.begin(), placed.positions.end());
  normals.insert(normals.end(), placed.normals.begin(), placed.normals.end());
  if (wantColors) {
    if (other.colors.size() == add)
      colors.insert(colors.end(), other.colors.begin(), other.colors.end());
    else
      colors.resize(base + add, vec4(1.f));
  }
  if (wantUvs) {
    if (other.uvs.size() == add)
      uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    else
      uvs.resize(base + add, vec2(0.f));
  }
  indices.reserve(indices.size() + other.indices.size());
  // With four vertices already here, the other mesh's index 2 becomes 6.
  for (uint32_t i : other.indices) indices.push_back(static_cast<uint32_t>(base + i));
}

bool Mesh::valid(std::string* why) const {
  auto fail = [&](const std::string& what) {
    if (why) *why = what;
    return false;
  };
  const size_t n = positions.size();
  if (!normals.empty() && normals.size() != n) return fail("normals do not match the vertex count");
  if (!colors.empty() && colors.size() != n) return fail("colours do not match the vertex count");
  if (!uvs.empty() && uvs.size() != n) return fail("uvs do not match the vertex count");
  if (indices.size() % 3 != 0) return fail("index count is not a multiple of three");
  for (size_t i = 0; i < indices.size(); ++i)
    if (indices[i] >= n) return fail("index " + std::to_string(i) + " is out of range");
  return true;
}

}  // namespace engine
