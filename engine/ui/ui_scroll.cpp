/*
 * Works out the screen rect left visible by nested masks, and turns a drag that starts inside it
 * into list movement. The press frame alone decides whether a gesture is tracked; later held
 * frames must first pass the drag threshold, then each adds its pointer step to the content's
 * anchored y through the clamping setter. Release or disabling ends the gesture.
 */
#include "engine/ui/ui_scroll.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/ui_rect.h"

namespace engine {

std::optional<ScreenRect> uiClipRect(const SceneObject& object) {
  std::optional<ScreenRect> clip;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    const UiRectMask* mask = o->get<UiRectMask>();
    if (!mask || !mask->activeAndEnabled()) continue;
    const ScreenRect r = uiLayoutOf(*o).bounds();
    if (!clip) {
      clip = r;
    } else {
      clip->min = glm::max(clip->min, r.min);
      // Masks that do not overlap would leave max below min. Raising it to min gives a zero-size
      // clip instead: x ranges 0..10 and 20..30 end as 20..20.
      clip->max = glm::max(glm::min(clip->max, r.max), clip->min);
    }
  }
  return clip;
}

float UiScrollRect::maxScrollOffset() const {
  const UiRect* view = object().get<UiRect>();
  const float viewHeight = view ? view->layout().size().y : 0.f;
  // Content shorter than the view gives 0, which also keeps the upper bound of the clamp in
  // setScrollOffset from falling below its lower one.
  return std::max(0.f, contentHeight - viewHeight);
}

float UiScrollRect::scrollOffset() const {
  const UiRect* c = content.get();
  return c ? c->anchoredPosition().y : 0.f;
}

void UiScrollRect::setScrollOffset(float offset) {
  UiRect* c = content.get();
  if (!c) return;
  const float clamped = std::clamp(offset, 0.f, maxScrollOffset());
  c->setAnchoredPosition(vec2(c->anchoredPosition().x, clamped));
}

void UiScrollRect::onFrame() {
  const Input& in = input();
  const vec2 p = in.pointerPosition();
  if (in.pointerDown()) {
    const UiLayout view = uiLayoutOf(object());
    const std::optional<ScreenRect> clip = uiClipRect(object());
    tracking_ = view.contains(p) && (!clip || clip->contains(p));
    scrolling_ = false;
    start_ = last_ = p;
    return;
  }
  if (!tracking_) return;
  if (!in.pointerHeld()) {
    tracking_ = scrolling_ = false;
    return;
  }
  if (!scrolling_ && glm::length(p - start_) >= dragThreshold) scrolling_ = true;
  if (scrolling_) {
    // Screen pixels to canvas units along the list.
    const float unit = glm::length(uiLayoutOf(object()).axisY);
    // The axis length is pixels per canvas unit: at 2, a 10 pixel step moves the list 5 units.
    if (unit > 0.f) setScrollOffset(scrollOffset() + (p.y - last_.y) / unit);
  }
  // Updated below the threshold too, so a starting scroll applies only that frame's step and does
  // not jump by the distance already travelled.
  last_ = p;
}

void UiScrollRect::onDisabled() { tracking_ = scrolling_ = false; }

}  // namespace engine
