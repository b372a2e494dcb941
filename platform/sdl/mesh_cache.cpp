#include "platform/sdl/mesh_cache.h"

#include <algorithm>
#include <vector>

#include "engine/log/log.h"

namespace platform {

void setVertexLayout() {
  const GLsizei stride = kVertexFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(10 * sizeof(float)));
}

MeshCache::~MeshCache() {
  for (auto& [p, e] : meshes_) release(e.gpu);
}

void MeshCache::release(GpuMesh& g) {
  if (g.vao) glDeleteVertexArrays(1, &g.vao);
  if (g.vbo) glDeleteBuffers(1, &g.vbo);
  if (g.ebo) glDeleteBuffers(1, &g.ebo);
  g = GpuMesh{};
}

MeshCache::Entry MeshCache::upload(const std::shared_ptr<const engine::Mesh>& mesh) {
  Entry e;
  e.source = mesh;
  const engine::Mesh& m = *mesh;
  std::string why;
  if (m.indices.empty() || !m.valid(&why)) {
    if (!m.indices.empty()) engine::Log::warning("renderer: mesh '" + m.name + "' not drawn: " + why);
    return e;
  }
  const bool flat = m.normals.empty();
  std::vector<float> v;
  std::vector<uint32_t> idx;
  auto put = [&](uint32_t i, const engine::vec3& n) {
    const engine::vec3& p = m.positions[i];
    const engine::vec4 c = m.colors.empty() ? engine::vec4(1.f) : m.colors[i];
    const engine::vec2 uv = m.uvs.empty() ? engine::vec2(0.f) : m.uvs[i];
    const float f[kVertexFloats] = {p.x, p.y, p.z, n.x, n.y, n.z, c.x, c.y, c.z, c.w, uv.x, uv.y};
    v.insert(v.end(), f, f + kVertexFloats);
  };
  if (flat) {
    // One vertex per corner so each face keeps its own normal.
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
      const engine::vec3 n =
          engine::safeNormalize(glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]));
      for (uint32_t i : {a, b, c}) {
        idx.push_back(static_cast<uint32_t>(idx.size()));
        put(i, n);
      }
    }
  } else {
    for (uint32_t i = 0; i < m.positions.size(); ++i) put(i, m.normals[i]);
    idx = m.indices;
  }
  const engine::MeshBounds b = m.bounds();
  e.gpu.center = b.center();
  e.gpu.height = b.size().y;
  float r2 = 0.f;
  for (const auto& p : m.positions) r2 = std::max(r2, glm::dot(p - e.gpu.center, p - e.gpu.center));
  e.gpu.radius = std::sqrt(r2);
  e.gpu.indexCount = static_cast<GLsizei>(idx.size());
  e.gpu.triangles = idx.size() / 3;
  glGenVertexArrays(1, &e.gpu.vao);
  glBindVertexArray(e.gpu.vao);
  glGenBuffers(1, &e.gpu.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, e.gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &e.gpu.ebo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.gpu.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
               GL_STATIC_DRAW);
  setVertexLayout();
  glBindVertexArray(0);
  e.drawable = true;
  return e;
}

const GpuMesh* MeshCache::get(const std::shared_ptr<const engine::Mesh>& mesh) {
  if (!mesh) return nullptr;
  auto it = meshes_.find(mesh.get());
  if (it != meshes_.end() && it->second.source.lock() != mesh) {
    release(it->second.gpu);  // a new mesh where a freed one was
    meshes_.erase(it);
    it = meshes_.end();
  }
  if (it == meshes_.end()) it = meshes_.emplace(mesh.get(), upload(mesh)).first;
  return it->second.drawable ? &it->second.gpu : nullptr;
}

void MeshCache::endFrame() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      release(it->second.gpu);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform
