// Meshes on the GPU: the packed vertex keeps what the shaders read, wide meshes are cut
// into chunks whose bounds hold every triangle of theirs (so culling by them never drops
// a visible one) and draw the same pixels as the meshes they were merged from, and a
// mesh out of use is let go and comes back when it is drawn again.
#include <gtest/gtest.h>

#include <glm/gtc/packing.hpp>

#include "gl_fixture.h"
#include "platform/sdl/mesh_cache.h"
#include "platform/sdl/scene_renderer.h"

namespace platform_test {
namespace {

float snorm10(uint32_t bits) {
  int v = static_cast<int>(bits & 0x3ffu);
  if (v >= 512) v -= 1024;
  return std::max(static_cast<float>(v) / 511.f, -1.f);
}

TEST(PackedVertex, KeepsPositionNormalColourAndUv) {
  struct Case {
    vec3 normal;
    vec4 color;
  } cases[] = {
      {{0.f, 1.f, 0.f}, {1.f, 1.f, 1.f, 1.f}},
      {{0.f, -1.f, 0.f}, {0.f, 0.f, 0.f, 0.5f}},
      {{1.f, 0.f, 0.f}, {0.13f, 0.35f, 0.17f, 1.f}},
      {{-0.6f, 0.f, 0.8f}, {1.4f, 0.9f, 0.2f, 1.f}},  // a colour over 1 stays over 1
      {{0.577f, -0.577f, -0.577f}, {0.001f, 0.5f, 0.999f, 0.25f}},
  };
  for (const Case& c : cases) {
    const platform::PackedVertex v = platform::packVertex({1.5f, -2.f, 300.25f}, c.normal, c.color, {0.25f, 7.f});
    EXPECT_EQ(v.position[0], 1.5f);
    EXPECT_EQ(v.position[1], -2.f);
    EXPECT_EQ(v.position[2], 300.25f);
    const vec3 n(snorm10(v.normal), snorm10(v.normal >> 10), snorm10(v.normal >> 20));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(n[k], c.normal[k], 1.f / 511.f) << k;
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(glm::unpackHalf1x16(v.color[k]), c.color[k], 1e-3f) << k;
    EXPECT_EQ(v.uv[0], 0.25f);
    EXPECT_EQ(v.uv[1], 7.f);
  }
}

// A field of coloured boxes along a 400 m strip, each pre-placed in its own mesh, and
// the same boxes merged into one (as scenery is merged per road piece).
struct Strip {
  std::vector<Mesh> boxes;
  Mesh merged;
  Strip() {
    for (int i = 0; i < 48; ++i) {
      const float z = -200.f + 8.5f * static_cast<float>(i);
      const float x = static_cast<float>((i * 7) % 11) * 5.f - 25.f;
      const vec4 color(0.2f + 0.015f * static_cast<float>(i), static_cast<float>(i % 3) * 0.4f, 0.5f, 1.f);
      Mesh b;
      b.append(meshes::box(vec3(3.f, 2.f + static_cast<float>(i % 4), 3.f), color),
               glm::translate(glm::mat4(1.f), {x, 1.f, z}));
      merged.append(b);
      boxes.push_back(std::move(b));
    }
  }
};

TEST_F(RenderTest, WideMeshChunksHoldTheirTrianglesAndCoverTheMeshOnce) {
  const Strip strip;
  platform::MeshCache cache;
  const platform::GpuMesh* g = cache.get(meshes::share(strip.merged));
  ASSERT_NE(g, nullptr);
  ASSERT_GT(g->chunks.size(), 4u);  // 400 m long: several chunks
  // Read the packed data back as the GPU holds it.
  glBindVertexArray(g->vao);
  GLint vbytes = 0;
  glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
  glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &vbytes);
  std::vector<platform::PackedVertex> v(static_cast<size_t>(vbytes) / sizeof(platform::PackedVertex));
  glGetBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, v.data());
  ASSERT_EQ(g->indexType, static_cast<GLenum>(GL_UNSIGNED_SHORT));
  std::vector<uint16_t> idx(static_cast<size_t>(g->indexCount));
  glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(idx.size() * 2), idx.data());
  glBindVertexArray(0);
  EXPECT_EQ(g->triangles, strip.merged.triangleCount());
  GLsizei next = 0;
  for (const platform::GpuChunk& c : g->chunks) {
    EXPECT_EQ(c.first, next);  // back to back, every index in exactly one chunk
    next = c.first + c.count;
    for (GLsizei k = c.first; k < c.first + c.count; ++k) {
      const platform::PackedVertex& p = v.at(idx.at(static_cast<size_t>(k)));
      const vec3 at(p.position[0], p.position[1], p.position[2]);
      EXPECT_LE(glm::length(at - c.center), c.radius * 1.0001f + 1e-4f) << "index " << k;
    }
  }
  EXPECT_EQ(next, g->indexCount);
}

TEST_F(RenderTest, AMergedWideMeshDrawsTheSamePixelsAsItsParts) {
  const Strip strip;
  SceneObject& parts = e->create("parts");
  for (const Mesh& b : strip.boxes)
    parts.createChild("box").add<MeshRenderer>(meshes::share(b), Material::make("box", vec4(1.f)));
  SceneObject& merged = e->create("merged");
  merged.add<MeshRenderer>(meshes::share(strip.merged), Material::make("strip", vec4(1.f)));
  cam->farClip = 1000.f;
  struct Pose {
    vec3 from, to;
  } poses[] = {
      {{0.f, 2.f, 0.f}, {0.f, 2.f, 50.f}},        // in the middle, looking along it
      {{0.f, 2.f, 0.f}, {0.f, 2.f, -50.f}},       // and back
      {{-40.f, 3.f, 120.f}, {0.f, 1.f, 118.f}},   // from the side, near one end
      {{0.f, 60.f, -230.f}, {0.f, 0.f, -150.f}},  // from above, beyond the end
      {{10.f, 4.f, 195.f}, {-20.f, 2.f, 170.f}},  // at the far end, looking across
  };
  int culled = 0;
  for (const Pose& p : poses) {
    cam->transform().setPosition(p.from);
    cam->transform().lookAt(p.to);
    parts.setActive(true);
    merged.setActive(false);
    const Image want = draw().image();
    parts.setActive(false);
    merged.setActive(true);
    const Image got = draw().image();
    culled += renderer->stats().chunksCulled;
    int differ = 0;
    for (size_t i = 0; i < want.rgba.size(); i += 4)
      if (std::abs(want.rgba[i] - got.rgba[i]) > 1 || std::abs(want.rgba[i + 1] - got.rgba[i + 1]) > 1 ||
          std::abs(want.rgba[i + 2] - got.rgba[i + 2]) > 1)
        ++differ;
    EXPECT_EQ(differ, 0) << "from " << p.from.x << "," << p.from.y << "," << p.from.z;
    EXPECT_GT(frame->countNot(0, 0, kW, kH, rgb(cam->clearColor)), 0);  // the boxes are in view
  }
  EXPECT_GT(culled, 0);  // the poses did leave chunks out
}

TEST_F(RenderTest, AMeshOutOfUseIsLetGoAndComesBack) {
  platform::MeshCache cache;
  auto used = meshes::share(meshes::box(vec3(1.f)));
  auto idle = meshes::share(meshes::box(vec3(2.f)));
  ASSERT_NE(cache.get(used), nullptr);
  ASSERT_NE(cache.get(idle), nullptr);
  EXPECT_EQ(cache.size(), 2u);
  // 24 packed vertices and 36 16-bit indices each.
  EXPECT_EQ(cache.bytes(), 2u * (24u * sizeof(platform::PackedVertex) + 36u * 2u));
  for (uint64_t f = 0; f <= platform::MeshCache::kIdleFrames; ++f) {
    cache.get(used);
    cache.endFrame();
  }
  EXPECT_EQ(cache.size(), 1u);  // the idle one went, the one drawn every frame stayed
  const platform::GpuMesh* again = cache.get(idle);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->triangles, 12u);
  EXPECT_EQ(cache.size(), 2u);
}

}  // namespace
}  // namespace platform_test
