#pragma once
// Lists longer than their panel: a mask that clips what lies under it to its own rect
// (drawing and pointer presses alike), and a scroll rect that moves its content up and down
// when a pointer pressed inside it is dragged.
#include <optional>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/ui/ui_layout.h"

namespace engine {

class UiRect;

// Clips the object's descendants to its rect (axis-aligned screen bounds).
class UiRectMask : public Behaviour {};

// The screen rect the object is clipped to: the intersection of the rects of every active
// mask on it or above it. Empty when nothing clips it. A clip of zero size hides it all.
std::optional<ScreenRect> uiClipRect(const SceneObject& object);

// Put on the visible window of a list (usually with a UiRectMask). `content` is a child
// anchored and pivoted at its top, `contentHeight` tall in canvas units; the scroll offset
// is its anchored y, kept between 0 (the top of the list in view) and the height that does
// not fit.
class UiScrollRect : public Behaviour {
 public:
  Ref<UiRect> content;
  float contentHeight = 0.f;
  // A press becomes a scroll once the pointer has moved this far (screen pixels); shorter
  // movements leave taps to the controls in the list.
  float dragThreshold = 8.f;

  float scrollOffset() const;
  void setScrollOffset(float offset);  // clamped
  float maxScrollOffset() const;
  bool scrolling() const { return scrolling_; }

  void onFrame() override;
  void onDisabled() override;

 private:
  bool tracking_ = false;
  bool scrolling_ = false;
  vec2 start_{0.f};
  vec2 last_{0.f};
};

}  // namespace engine
