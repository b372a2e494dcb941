/*
 * Keeps one list of references for each kind of drawable thing, appended to on add and pruned on
 * remove. Since add does not look for an existing entry, each add needs its matching remove.
 */
#include "engine/render/render_world.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text3d.h"

namespace engine {

void RenderWorld::add(MeshRenderer& r) { renderers_.emplace_back(&r); }
void RenderWorld::add(Camera& c) { cameras_.emplace_back(&c); }
void RenderWorld::add(Light& l) { lights_.emplace_back(&l); }
void RenderWorld::add(Text3D& t) { texts_.emplace_back(&t); }
void RenderWorld::remove(MeshRenderer& r) { dropRef(renderers_, &r); }
void RenderWorld::remove(Camera& c) { dropRef(cameras_, &c); }
void RenderWorld::remove(Light& l) { dropRef(lights_, &l); }
void RenderWorld::remove(Text3D& t) { dropRef(texts_, &t); }

RenderWorld& RenderWorld::of(Engine& e) {
  if (auto* s = e.system<RenderWorld>()) return *s;
  return e.addSystem<RenderWorld>();
}

// The pointers are raw and taken afresh on each call, so use the result at once rather than store
// it. Dead references and inactive cameras are skipped.
std::vector<Camera*> RenderWorld::camerasByDepth() const {
  std::vector<Camera*> out;
  for (const auto& c : cameras_)
    if (Camera* cam = c.get(); cam && cam->activeAndEnabled()) out.push_back(cam);
  // Needs the stable sort: cameras A, B, C with depths 1, 0, 1 come out as B, A, C.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

}  // namespace engine
