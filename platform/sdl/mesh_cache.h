#pragma once
// Meshes on the GPU. A mesh is shared constant data, so it is uploaded once and kept
// while some renderer still holds it; meshes without normals get flat ones (the
// low-poly look), without colours white, without uvs zero.
#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>

#include "engine/render/mesh.h"

namespace platform {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
  engine::vec3 center{0.f};  // of the bounds, in mesh space
  float radius = 0.f;        // of a sphere around every vertex
  float height = 0.f;        // of the bounds (y), in mesh space
  size_t triangles = 0;
};

// Interleaved vertex: position, normal, colour, uv.
constexpr int kVertexFloats = 12;

class MeshCache {
 public:
  MeshCache() = default;
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  // nullptr for a mesh that cannot be drawn (no triangles, bad indices).
  const GpuMesh* get(const std::shared_ptr<const engine::Mesh>& mesh);
  // Frees the meshes nobody holds any more.
  void endFrame();
  size_t size() const { return meshes_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const engine::Mesh> source;
    GpuMesh gpu;
    bool drawable = false;
  };
  static void release(GpuMesh& g);
  static Entry upload(const std::shared_ptr<const engine::Mesh>& mesh);

  std::unordered_map<const engine::Mesh*, Entry> meshes_;
};

// Sets up the vertex attributes of the bound VAO for the interleaved layout.
void setVertexLayout();

}  // namespace platform
