#include "game/cabin/Flashers.h"

#include "engine/render/mesh_renderer.h"

namespace game {

void Flashers::LightThem() { startRoutine(Sequence()); }

void Flashers::CloseThem() {
  for (auto& lamp : FlashObjects)
    if (auto* r = lamp.get()) r->material = CloseMat;
}

engine::Routine Flashers::Sequence() {
  // Copied: the scene may change the list while lamps are still lighting.
  std::vector<engine::Ref<engine::MeshRenderer>> lamps = FlashObjects;
  for (auto& lamp : lamps) {
    co_await engine::waitGameSeconds(SlideTimer);
    if (auto* r = lamp.get()) r->material = OpenMat;
  }
}

}  // namespace game
