#include "game/effects/Scaler.h"

#include "engine/core/engine.h"

namespace game {

void Scaler::onStart() {
  auto* canvas = mysc.get();
  if (!canvas) canvas = object().get<engine::UiCanvas>();
  if (!canvas) return;
  const auto& dev = engine().device();
  int w = dev.width(), h = dev.height();
  // Integer quotient on purpose: only screens at least twice as wide as tall match height.
  canvas->matchWidthOrHeight = (h > 0 && w / h >= 2) ? 1.f : 0.f;
}

}  // namespace game
