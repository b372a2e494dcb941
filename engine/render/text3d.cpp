/*
 * Maps anchors to pivots and lists enabled texts in the RenderWorld.
 */
#include "engine/render/text3d.h"

#include "engine/core/engine.h"
#include "engine/render/render_world.h"

namespace engine {

vec2 anchorPivot(TextAnchor anchor) {
  // Relies on the enum running row by row: MiddleRight is 5, so column 2, row 1, giving (1, 0.5).
  const int i = static_cast<int>(anchor);
  return vec2(static_cast<float>(i % 3) * 0.5f, 1.f - static_cast<float>(i / 3) * 0.5f);
}

void Text3D::onEnabled() { RenderWorld::of(engine()).add(*this); }

void Text3D::onDisabled() {
  if (auto* w = engine().system<RenderWorld>()) w->remove(*this);
}

}  // namespace engine
