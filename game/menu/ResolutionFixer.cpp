#include "game/menu/ResolutionFixer.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/store/store.h"
#include "game/core/StoreKeys.h"
#include "game/menu/DeviceTuning.h"

namespace game {

void ResolutionFixer::onStart() { startRoutine(Apply()); }
void ResolutionFixer::ChangeRes() { startRoutine(Apply()); }

engine::Routine ResolutionFixer::Apply() {
  // Two frame ends, so the backend has settled before the screen changes.
  co_await engine::endOfFrame();
  co_await engine::endOfFrame();
  auto& s = store();
  // Before the menu's first run has chosen one there is nothing to re-apply.
  if (!s.hasKey(keys::Resx)) co_return;
  int w = s.getInt(keys::Resx), h = s.getInt(keys::Resy);
  if (w <= 0 || h <= 0) {
    glm::ivec2 size = DeviceTuning::FirstRunSize(engine().device().facts);
    engine::Log::warning("Stored resolution " + std::to_string(w) + "x" + std::to_string(h) + " is unusable; using " +
                         std::to_string(size.x) + "x" + std::to_string(size.y));
    w = size.x;
    h = size.y;
    s.setInt(keys::Resx, w);
    s.setInt(keys::Resy, h);
  }
  engine().device().setResolution(w, h, true);
  if (auto* cam = object().get<engine::Camera>()) cam->aspect = 1.7777778f;
}

}  // namespace game
