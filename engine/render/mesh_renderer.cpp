/*
 * Keeps a renderer listed in the RenderWorld while it is enabled, and boxes its placed mesh in
 * world space.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/engine.h"
#include "engine/render/render_world.h"

namespace engine {

MeshBounds MeshRenderer::worldBounds() const {
  MeshBounds out;
  if (!mesh) return out;
  MeshBounds local = mesh->bounds();
  if (local.empty) return out;
  const glm::mat4 m = transform().localToWorld();
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i pick max or min on x, y and z: i = 5 gives (max.x, min.y, max.z).
    vec3 corner((i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                (i & 4) ? local.max.z : local.min.z);
    out.encapsulate(vec3(m * vec4(corner, 1.f)));
  }
  return out;
}

void MeshRenderer::onEnabled() { RenderWorld::of(engine()).add(*this); }

void MeshRenderer::onDisabled() {
  if (auto* w = engine().system<RenderWorld>()) w->remove(*this);
}

}  // namespace engine
