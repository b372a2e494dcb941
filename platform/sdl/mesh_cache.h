#pragma once
// Meshes on the GPU. A mesh is shared constant data, so it is uploaded once and kept
// while some renderer still draws it; meshes without normals get flat ones (the
// low-poly look), without colours white, without uvs zero. A mesh nobody drew for
// kIdleFrames is let go (a road piece out of use) and uploaded again when it comes back.
//
// Vertices are packed (position, normal in 10 bits a component, colour in half floats,
// uv): 32 bytes where plain floats take 48, which software GL reads and keeps for every
// vertex of the world. A wide mesh (merged scenery along a road piece, the land beside
// it) is cut into chunks by where its triangles lie, each with its own bounds, so the
// parts behind the camera or out of reach can be left out of a draw.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/mesh.h"

namespace platform {

struct GpuChunk {
  GLsizei first = 0;  // first index of the chunk's triangles
  GLsizei count = 0;  // its index count
  engine::vec3 center{0.f};
  float radius = 0.f;
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
  GLenum indexType = GL_UNSIGNED_INT;  // 16-bit where the vertex count allows
  engine::vec3 center{0.f};            // of the bounds, in mesh space
  float radius = 0.f;                  // of a sphere around every vertex
  float height = 0.f;                  // of the bounds (y), in mesh space
  size_t triangles = 0;
  std::vector<GpuChunk> chunks;  // empty: drawn whole
  size_t bytes = 0;              // vertex and index data held
};

// Packed vertex: position (3 floats), normal (GL_INT_2_10_10_10_REV), colour (4 half
// floats), uv (2 floats).
struct PackedVertex {
  float position[3];
  uint32_t normal;
  uint16_t color[4];
  float uv[2];
};
static_assert(sizeof(PackedVertex) == 32);
PackedVertex packVertex(const engine::vec3& p, const engine::vec3& n, const engine::vec4& c, const engine::vec2& uv);

class MeshCache {
 public:
  // Meshes wider than this (radius, metres) are cut into chunks of about kChunkSize.
  static constexpr float kChunkAbove = 40.f;
  static constexpr float kChunkSize = 60.f;
  static constexpr uint64_t kIdleFrames = 600;

  MeshCache() = default;
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  // nullptr for a mesh that cannot be drawn (no triangles, bad indices).
  const GpuMesh* get(const std::shared_ptr<const engine::Mesh>& mesh);
  // Frees the meshes nobody holds any more, or nobody asked for in kIdleFrames.
  void endFrame();
  size_t size() const { return meshes_.size(); }
  size_t bytes() const;  // vertex and index data of every mesh held

 private:
  struct Entry {
    std::weak_ptr<const engine::Mesh> source;
    GpuMesh gpu;
    bool drawable = false;
    uint64_t lastUsed = 0;
  };
  static void release(GpuMesh& g);
  static Entry upload(const std::shared_ptr<const engine::Mesh>& mesh);

  std::unordered_map<const engine::Mesh*, Entry> meshes_;
  uint64_t frame_ = 0;
};

// Sets up the vertex attributes of the bound VAO for PackedVertex.
void setVertexLayout();

}  // namespace platform
