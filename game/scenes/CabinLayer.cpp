/*
 * Flags are set once, at start, so a mesh hung under the object later stays unmarked.
 */
#include "game/scenes/CabinLayer.h"

#include <vector>

#include "engine/core/scene_object.h"
#include "engine/render/mesh_renderer.h"

namespace game {

void CabinLayer::onStart() {
  std::vector<engine::MeshRenderer*> parts;
  object().collectInChildren(parts, true);
  for (engine::MeshRenderer* r : parts) r->cabin = true;
}

}  // namespace game
