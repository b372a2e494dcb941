/*
 * Reads and writes a UI element's placement through its transform and anchors.
 */
#include "engine/ui/ui_rect.h"

namespace engine {

vec2 UiRect::anchoredPosition() const { return vec2(transform().localPosition()); }

void UiRect::setAnchoredPosition(vec2 p) {
  vec3 lp = transform().localPosition();
  // Keeps z, which the 2D position does not cover.
  transform().setLocalPosition({p.x, p.y, lp.z});
}

void UiRect::fillParent() {
  anchorMin = vec2(0.f);
  anchorMax = vec2(1.f);
  sizeDelta = vec2(0.f);
  setAnchoredPosition(vec2(0.f));
}

vec2 UiRect::rectSize() const { return layout().size(); }

}  // namespace engine
