#pragma once
// Buttons, toggles and sliders. Each takes pointer events (UiPointerHandler) and can
// tint a target graphic to show whether it is interactable.
#include <functional>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_pointer.h"

namespace engine {

class UiSelectable : public Behaviour, public UiPointerHandler {
 public:
  vec4 normalColor{1.f};
  vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool interactable() const { return interactable_; }
  void setInteractable(bool on);
  // Active, enabled and interactable: pointer events do something.
  bool usable() const { return interactable_ && activeAndEnabled(); }

  // The graphic tinted with normalColor / disabledColor; until one is set, the
  // object's own graphic.
  UiGraphic* targetGraphic() const;
  void setTargetGraphic(UiGraphic* g);

  // A pointer is held down on it (e.g. a pedal).
  bool held() const { return held_ > 0; }

  void onEnabled() override { applyTint(); }
  void onDisabled() override { held_ = 0; }
  void onPointerDown(const PointerEvent&) override {
    if (usable()) ++held_;
  }
  void onPointerUp(const PointerEvent&) override {
    if (held_ > 0) --held_;
  }

 protected:
  void applyTint();

 private:
  bool interactable_ = true;
  Ref<UiGraphic> targetGraphic_;
  bool targetSet_ = false;
  int held_ = 0;
};

class UiButton : public UiSelectable {
 public:
  UiEvent<> onClick;

  int addListener(std::function<void()> fn) { return onClick.addListener(std::move(fn)); }
  bool removeListener(int id) { return onClick.removeListener(id); }
  void removeAllListeners() { onClick.removeAllListeners(); }

  // Calls every listener in order, whatever the button's state (as code asking for it).
  void click() { onClick.invoke(); }
  // A press as the player makes it: nothing when not interactable, disabled or inactive.
  bool press();

  void onPointerClick(const PointerEvent&) override { press(); }
};

class UiToggle : public UiSelectable {
 public:
  UiEvent<bool> onValueChanged;

  // Shown (enabled) only while on, e.g. a check mark.
  UiGraphic* checkmark() const { return checkmark_.get(); }
  void setCheckmark(UiGraphic* g);

  bool isOn() const { return isOn_; }
  void setIsOn(bool on);  // notifies when it changes
  void setIsOnWithoutNotify(bool on);

  void onEnabled() override;
  void onPointerClick(const PointerEvent&) override;

 private:
  void showCheckmark();
  Ref<UiGraphic> checkmark_;
  bool isOn_ = false;
};

// A value between minValue and maxValue set by where the pointer is along the slider's
// rect, left (min) to right (max).
class UiRect;

class UiSlider : public UiSelectable {
 public:
  UiEvent<float> onValueChanged;

  // Optional visuals that follow the value: the fill spans the track from its left edge to
  // the value, the handle's anchors sit at the value (both children of the track).
  void setFillRect(UiRect* fill);
  void setHandleRect(UiRect* handle);

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void setRange(float minValue, float maxValue);  // re-clamps the value, notifying if it moves
  bool wholeNumbers() const { return whole_; }
  void setWholeNumbers(bool on);

  float value() const { return value_; }
  void setValue(float v);  // clamped (and rounded for whole numbers); notifies on change
  void setValueWithoutNotify(float v);
  float normalizedValue() const;
  void setNormalizedValue(float t);

  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;

 private:
  float constrain(float v) const;
  void setFromScreen(vec2 screen);
  void placeVisuals();

  Ref<UiRect> fill_;
  Ref<UiRect> handle_;

  float min_ = 0.f;
  float max_ = 1.f;
  bool whole_ = false;
  float value_ = 0.f;
};

}  // namespace engine
