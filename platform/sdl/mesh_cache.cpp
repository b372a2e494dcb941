/*
 * Turns engine meshes into GL buffers the first time they are asked for and frees them once the
 * mesh is gone or has not been drawn for a while. get() finds an entry by the mesh's address,
 * uploads when there is none and stamps it with the current frame; endFrame() advances that frame
 * and drops stale entries. Upload packs the vertices and, for a wide mesh, sorts the triangles by
 * ground cell so that each cell becomes one index range with its own bounding sphere. Uploading
 * and freeing, the destructor included, need the GL context current.
 */
#include "platform/sdl/mesh_cache.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/packing.hpp>
#include <numeric>

#include "engine/log/log.h"

namespace platform {

namespace {

// Packs each component as a signed ten-bit number, x lowest, with the top two bits left 0. For
// example 1 becomes 511 (0x1ff) and -1 becomes -511, kept as 0x201; the normal (0, 1, 0) packs to
// 0x7fc00.
uint32_t packNormal(const engine::vec3& n) {
  auto bits = [](float v) {
    const int i = static_cast<int>(std::lround(std::clamp(v, -1.f, 1.f) * 511.f));
    // The mask cuts off the sign bits above the tenth, which would otherwise spill into the
    // neighbouring components.
    return static_cast<uint32_t>(i) & 0x3ffu;
  };
  return bits(n.x) | (bits(n.y) << 10) | (bits(n.z) << 20);
}

}  // namespace

PackedVertex packVertex(const engine::vec3& p, const engine::vec3& n, const engine::vec4& c, const engine::vec2& uv) {
  PackedVertex v{};
  v.position[0] = p.x;
  v.position[1] = p.y;
  v.position[2] = p.z;
  v.normal = packNormal(n);
  // Half floats rather than bytes, so a colour above 1 is not clamped.
  for (int k = 0; k < 4; ++k) v.color[k] = glm::packHalf1x16(c[k]);
  v.uv[0] = uv.x;
  v.uv[1] = uv.y;
  return v;
}

// Records the layout into the bound vertex array for the bound GL_ARRAY_BUFFER, so both must be
// bound first. The attribute numbers 0 to 3 have to agree with the shaders' inputs.
void setVertexLayout() {
  const GLsizei stride = sizeof(PackedVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, position)));
  glEnableVertexAttribArray(1);
  // GL takes this packed type only with four components. Being normalized, 511 reads as 1.0 in the
  // shader.
  glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_HALF_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, uv)));
}

MeshCache::~MeshCache() {
  for (auto& [p, e] : meshes_) release(e.gpu);
}

void MeshCache::release(GpuMesh& g) {
  if (g.vao) glDeleteVertexArrays(1, &g.vao);
  if (g.vbo) glDeleteBuffers(1, &g.vbo);
  if (g.ebo) glDeleteBuffers(1, &g.ebo);
  // With the names back at zero a second release does nothing.
  g = GpuMesh{};
}

MeshCache::Entry MeshCache::upload(const std::shared_ptr<const engine::Mesh>& mesh) {
  Entry e;
  e.source = mesh;
  const engine::Mesh& m = *mesh;
  std::string why;
  // An entry that cannot be drawn is still returned and cached, so a bad mesh is checked and
  // warned about once, not on every get(). An empty mesh is skipped without a warning.
  if (m.indices.empty() || !m.valid(&why)) {
    if (!m.indices.empty()) engine::Log::warning("renderer: mesh '" + m.name + "' not drawn: " + why);
    return e;
  }
  const engine::MeshBounds b = m.bounds();
  e.gpu.center = b.center();
  e.gpu.height = b.size().y;
  float r2 = 0.f;
  // The sphere reaches the farthest vertex from the box's middle, which can be tighter than the
  // box's half diagonal. Squares are compared, so one root is enough.
  for (const auto& p : m.positions) r2 = std::max(r2, glm::dot(p - e.gpu.center, p - e.gpu.center));
  e.gpu.radius = std::sqrt(r2);

  // The triangles in drawing order: by chunk (a square of the ground plan their middle
  // lies in) for a wide mesh, else as they come.
  const size_t triangles = m.indices.size() / 3;
  std::vector<uint32_t> order(triangles);
  std::iota(order.begin(), order.end(), 0u);
  std::vector<uint32_t> cellOf;
  if (e.gpu.radius > kChunkAbove) {
    const engine::vec3 size = b.size();
    // Rounded up, so a mesh 2.5 chunks wide gets 3 columns; a mesh with no extent along an axis
    // still gets one.
    const int cols = std::max(1, static_cast<int>(std::ceil(size.x / kChunkSize)));
    const int rows = std::max(1, static_cast<int>(std::ceil(size.z / kChunkSize)));
    if (cols * rows > 1) {
      cellOf.resize(triangles);
      for (size_t t = 0; t < triangles; ++t) {
        const engine::vec3 mid =
            (m.positions[m.indices[3 * t]] + m.positions[m.indices[3 * t + 1]] + m.positions[m.indices[3 * t + 2]]) /
            3.f;
        // A middle on the far edge would fall one past the last cell: with exactly 3 columns it
        // computes 3 and is held at 2.
        const int cx = std::clamp(static_cast<int>((mid.x - b.min.x) / kChunkSize), 0, cols - 1);
        const int cz = std::clamp(static_cast<int>((mid.z - b.min.z) / kChunkSize), 0, rows - 1);
        // Cells are numbered row by row: with 3 columns, cx 1 and cz 2 give cell 7.
        cellOf[t] = static_cast<uint32_t>(cz * cols + cx);
      }
      // Brings each cell's triangles together, which the chunk loop below depends on; being
      // stable, it keeps the mesh's own order inside a cell.
      std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t c) { return cellOf[a] < cellOf[c]; });
    }
  }

  const bool flat = m.normals.empty();
  std::vector<PackedVertex> v;
  std::vector<uint32_t> idx;
  idx.reserve(m.indices.size());
  // A mesh without colours is drawn white, and one without uvs gets 0, 0 at each vertex.
  auto put = [&](uint32_t i, const engine::vec3& n) {
    const engine::vec4 c = m.colors.empty() ? engine::vec4(1.f) : m.colors[i];
    const engine::vec2 uv = m.uvs.empty() ? engine::vec2(0.f) : m.uvs[i];
    v.push_back(packVertex(m.positions[i], n, c, uv));
  };
  if (flat) {
    // One vertex per corner so each face keeps its own normal.
    v.reserve(m.indices.size());
    for (uint32_t t : order) {
      const uint32_t a = m.indices[3 * t], bb = m.indices[3 * t + 1], c = m.indices[3 * t + 2];
      // The winding of the corners decides which way the face points. A triangle without area
      // gives a zero cross product, which a plain normalize would divide by zero.
      const engine::vec3 n =
          engine::safeNormalize(glm::cross(m.positions[bb] - m.positions[a], m.positions[c] - m.positions[a]));
      for (uint32_t i : {a, bb, c}) {
        // Runs before put(), so the index is that of the vertex about to be added; idx and v grow
        // in step here.
        idx.push_back(static_cast<uint32_t>(idx.size()));
        put(i, n);
      }
    }
  } else {
    v.reserve(m.positions.size());
    for (uint32_t i = 0; i < m.positions.size(); ++i) put(i, m.normals[i]);
    // Vertices stay shared and in their own order; only the triangles are rearranged.
    for (uint32_t t : order)
      for (int k = 0; k < 3; ++k) idx.push_back(m.indices[3 * t + k]);
  }
  if (!cellOf.empty()) {
    // Each round takes one run of triangles with the same cell. The first always matches itself,
    // so end moves past s and the loop finishes.
    for (size_t s = 0; s < order.size();) {
      size_t end = s;
      engine::MeshBounds cb;
      while (end < order.size() && cellOf[order[end]] == cellOf[order[s]]) {
        for (int k = 0; k < 3; ++k) cb.encapsulate(m.positions[m.indices[3 * order[end] + k]]);
        ++end;
      }
      GpuChunk c;
      // In indices, not triangles: a run from 10 up to but not including 14 gives first 30 and
      // count 12. This holds for both branches above, as each wrote idx in the sequence of order.
      c.first = static_cast<GLsizei>(3 * s);
      c.count = static_cast<GLsizei>(3 * (end - s));
      c.center = cb.center();
      float cr2 = 0.f;
      for (size_t k = 3 * s; k < 3 * end; ++k) {
        const engine::vec3 p(v[idx[k]].position[0], v[idx[k]].position[1], v[idx[k]].position[2]);
        cr2 = std::max(cr2, glm::dot(p - c.center, p - c.center));
      }
      c.radius = std::sqrt(cr2);
      e.gpu.chunks.push_back(c);
      s = end;
    }
  }
  e.gpu.indexCount = static_cast<GLsizei>(idx.size());
  e.gpu.triangles = idx.size() / 3;
  glGenVertexArrays(1, &e.gpu.vao);
  // The vertex array has to be bound before the index buffer, because it is what remembers that
  // binding. It is unbound at the end so later buffer calls cannot alter it.
  glBindVertexArray(e.gpu.vao);
  glGenBuffers(1, &e.gpu.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, e.gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(PackedVertex)), v.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &e.gpu.ebo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.gpu.ebo);
  // With 65535 vertices the highest index is 65534, which fits 16 bits; one vertex more and the
  // indices stay 32 bits wide. This halves the index buffer of smaller meshes.
  if (v.size() <= 0xffff) {
    const std::vector<uint16_t> shortIdx(idx.begin(), idx.end());
    e.gpu.indexType = GL_UNSIGNED_SHORT;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shortIdx.size() * sizeof(uint16_t)), shortIdx.data(),
                 GL_STATIC_DRAW);
    e.gpu.bytes = v.size() * sizeof(PackedVertex) + shortIdx.size() * sizeof(uint16_t);
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    e.gpu.bytes = v.size() * sizeof(PackedVertex) + idx.size() * sizeof(uint32_t);
  }
  setVertexLayout();
  glBindVertexArray(0);
  e.drawable = true;
  return e;
}

// Gives null for no mesh or one that cannot be drawn. The pointer leads into the cache, and
// endFrame() may free what it points to, so it is to be fetched again each frame.
const GpuMesh* MeshCache::get(const std::shared_ptr<const engine::Mesh>& mesh) {
  if (!mesh) return nullptr;
  auto it = meshes_.find(mesh.get());
  // The key alone does not prove identity, since an address can be reused. A source that has
  // expired locks to null and so never equals the live mesh passed in.
  if (it != meshes_.end() && it->second.source.lock() != mesh) {
    release(it->second.gpu);  // a new mesh where a freed one was
    meshes_.erase(it);
    it = meshes_.end();
  }
  if (it == meshes_.end()) it = meshes_.emplace(mesh.get(), upload(mesh)).first;
  it->second.lastUsed = frame_;
  return it->second.drawable ? &it->second.gpu : nullptr;
}

void MeshCache::endFrame() {
  ++frame_;
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    // The counter has already advanced, so a mesh drawn this frame has age 1. One last used in
    // frame 10 goes when frame_ reaches 11 + kIdleFrames; if its mesh still lives, the next get()
    // uploads it again.
    if (it->second.source.expired() || frame_ - it->second.lastUsed > kIdleFrames) {
      release(it->second.gpu);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

size_t MeshCache::bytes() const {
  size_t n = 0;
  // Adds the sizes handed to glBufferData; what the driver really sets aside may differ.
  for (const auto& [p, e] : meshes_) n += e.gpu.bytes;
  return n;
}

}  // namespace platform
