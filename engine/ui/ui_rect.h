#pragma once
// Size and anchoring of a UI element within its parent's rect. The anchored position is
// the object's transform localPosition (x, y) in canvas units; localEuler z turns the
// element about its pivot and localScale scales it.
#include <array>

#include "engine/core/behaviour.h"
#include "engine/ui/ui_layout.h"

namespace engine {

class UiRect : public Behaviour {
 public:
  vec2 anchorMin{0.5f};  // fractions of the parent rect
  vec2 anchorMax{0.5f};
  vec2 pivot{0.5f};       // fraction of this rect the position refers to
  vec2 sizeDelta{100.f};  // size beyond the span between the anchors, canvas units

  vec2 anchoredPosition() const;
  void setAnchoredPosition(vec2 p);
  // Anchors on the parent's corners and no extra size: the same rect as the parent.
  void fillParent();

  vec2 rectSize() const;  // canvas units, before the object's own scale
  UiLayout layout() const { return uiLayoutOf(object()); }
  ScreenRect screenRect() const { return layout().bounds(); }
  // Bottom-left, top-left, top-right, bottom-right, in screen pixels.
  std::array<vec2, 4> screenCorners() const { return layout().corners(); }
};

}  // namespace engine
