#include "game/cabin/Flashers.h"

#include <algorithm>

#include "engine/core/clock.h"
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
  // Each lamp is due SlideTimer after the one before, counted from the start, so the
  // frames the waits end on do not add up along the row.
  double due = clock().time();
  for (auto& lamp : lamps) {
    due += SlideTimer;
    co_await engine::waitGameSeconds(std::max(0.0, due - clock().time()));
    if (auto* r = lamp.get()) r->material = OpenMat;
  }
}

}  // namespace game
