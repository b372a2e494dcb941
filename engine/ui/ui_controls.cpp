/*
 * Carries out the state changes of buttons, toggles and sliders and keeps their visuals in step. A
 * new value goes through a WithoutNotify setter, which stores it and updates the visuals before
 * listeners hear of it. Player input passes a usable() check first, while code may change a greyed
 * control directly.
 */
#include "engine/ui/ui_controls.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_rect.h"

namespace engine {

// --- UiSelectable ---------------------------------------------------------------

void UiSelectable::setInteractable(bool on) {
  interactable_ = on;
  // Drops presses already counted, so held() turns false at once; the release that follows finds
  // zero and leaves it there.
  if (!on) held_ = 0;
  applyTint();
}

// targetSet_ tells "never set" from "set to null": after setTargetGraphic(nullptr) nothing is
// tinted, not even the object's own graphic.
UiGraphic* UiSelectable::targetGraphic() const { return targetSet_ ? targetGraphic_.get() : object().get<UiGraphic>(); }

void UiSelectable::setTargetGraphic(UiGraphic* g) {
  targetGraphic_.reset(g);
  targetSet_ = true;
  applyTint();
}

void UiSelectable::applyTint() {
  if (UiGraphic* g = targetGraphic()) g->tint = interactable_ ? normalColor : disabledColor;
}

// --- UiButton -------------------------------------------------------------------

bool UiButton::press() {
  if (!usable()) return false;
  if (auto* audio = engine().system<AudioSystem>()) audio->click();
  // Nothing touches the button after this, since a listener may free it.
  click();
  return true;
}

// --- UiToggle -------------------------------------------------------------------

void UiToggle::setIsOn(bool on) {
  if (on == isOn_) return;
  setIsOnWithoutNotify(on);
  onValueChanged.invoke(on);
}

void UiToggle::setIsOnWithoutNotify(bool on) {
  isOn_ = on;
  showCheckmark();
}

void UiToggle::onEnabled() {
  UiSelectable::onEnabled();
  showCheckmark();
}

void UiToggle::onPointerClick(const PointerEvent&) {
  if (!usable()) return;
  if (auto* audio = engine().system<AudioSystem>()) audio->click();
  setIsOn(!isOn_);
}

void UiToggle::setCheckmark(UiGraphic* g) {
  checkmark_.reset(g);
  showCheckmark();
}

void UiToggle::showCheckmark() {
  if (UiGraphic* g = checkmark_.get()) g->setEnabled(isOn_);
}

// --- UiSlider -------------------------------------------------------------------

float UiSlider::constrain(float v) const {
  // A range given backwards still works, as std::clamp needs lo <= hi.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  if (!std::isfinite(v)) v = lo;
  // Whole numbers are clamped again after rounding: in 0.5..3.5, 9 becomes 3.5, rounds to 4 and
  // ends at 3.
  v = std::clamp(v, lo, hi);
  // Whole numbers stay inside the range when it holds any (0.2..0.8 holds none).
  if (whole_ && std::ceil(lo) <= std::floor(hi)) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
  return v;
}

void UiSlider::setValue(float v) {
  float before = value_;
  setValueWithoutNotify(v);
  // Compares the constrained result, so dragging on past an end notifies nobody.
  if (value_ != before) onValueChanged.invoke(value_);
}

void UiSlider::setValueWithoutNotify(float v) {
  value_ = constrain(v);
  placeVisuals();
}

void UiSlider::setFillRect(UiRect* fill) {
  fill_.reset(fill);
  placeVisuals();
}

void UiSlider::setHandleRect(UiRect* handle) {
  handle_.reset(handle);
  placeVisuals();
}

void UiSlider::placeVisuals() {
  const float t = normalizedValue();
  if (UiRect* f = fill_.get()) {
    f->anchorMin = vec2(0.f, 0.f);
    f->anchorMax = vec2(t, 1.f);
  }
  if (UiRect* h = handle_.get()) {
    h->anchorMin.x = t;
    h->anchorMax.x = t;
  }
}

void UiSlider::setRange(float minValue, float maxValue) {
  min_ = minValue;
  max_ = maxValue;
  // Visuals move even when the value stays: 5 sits at 0.5 in 0..10 but at 0.25 in 0..20.
  setValue(value_);
}

void UiSlider::setWholeNumbers(bool on) {
  whole_ = on;
  setValue(value_);
}

float UiSlider::normalizedValue() const {
  // Equal ends would divide by zero.
  if (max_ == min_) return 0.f;
  return clamp01((value_ - min_) / (max_ - min_));
}

void UiSlider::setNormalizedValue(float t) { setValue(min_ + (max_ - min_) * clamp01(t)); }

void UiSlider::setFromScreen(vec2 screen) {
  UiLayout l = uiLayoutOf(object());
  auto local = l.toLocal(screen);
  float width = l.rectMax.x - l.rectMin.x;
  // Without a local point or a width the value stays as it is.
  if (!local || width <= 0.f) return;
  setNormalizedValue((local->x - l.rectMin.x) / width);
}

void UiSlider::onPointerDown(const PointerEvent& e) {
  UiSelectable::onPointerDown(e);
  if (usable()) setFromScreen(e.position);
}

void UiSlider::onDrag(const PointerEvent& e) {
  if (usable()) setFromScreen(e.position);
}

}  // namespace engine
