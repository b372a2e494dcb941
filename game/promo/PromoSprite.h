#pragma once
// An icon ready for the window: its own copy of the pixels, centred pivot, 40 pixels a unit.
#include <memory>

#include "engine/math/math.h"
#include "engine/ui/image.h"

namespace game {

struct PromoSprite {
  std::shared_ptr<const engine::Image> texture;
  engine::vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 40.f;
  bool mipmaps = false;
};

}  // namespace game
