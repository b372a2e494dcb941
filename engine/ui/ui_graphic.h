#pragma once
// Things the UI draws. A graphic fills its object's rect (see UiRect); the backend draws
// them in uiDrawList order and the event system hit-tests them the other way round.
#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/math/math.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_layout.h"

namespace engine {

class UiCanvas;

class UiGraphic : public Behaviour {
 public:
  vec4 color{1.f};
  bool raycastTarget = true;  // takes pointer presses (and hides what is below it)
  // Set by a control (button, toggle, slider) that uses this graphic to show its state;
  // multiplied into color when drawing so the graphic's own color is left alone.
  vec4 tint{1.f};

  vec4 drawColor() const { return color * tint; }
  UiCanvas* canvas() const;  // the nearest canvas above, or null when outside any
  UiLayout layout() const { return uiLayoutOf(object()); }
  ScreenRect screenRect() const { return layout().bounds(); }
};

enum class TextAlign {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class UiText : public UiGraphic {
 public:
  std::string text;
  float fontSize = 14.f;  // canvas units
  TextAlign alignment = TextAlign::UpperLeft;
  bool bold = false;
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class UiImage : public UiGraphic {
 public:
  std::string sprite;  // asset name ("icon/<name>": one the game draws, ui_icons.h); empty: a plain rect
  // The panel look, in canvas units: corners rounded to this radius, and a soft shadow
  // this wide under the rect, cast down and to the right. 0 leaves them out.
  float cornerRadius = 0.f;
  float shadow = 0.f;
  FillMethod fillMethod = FillMethod::None;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float f) { fillAmount_ = clamp01(f); }

 private:
  float fillAmount_ = 1.f;
};

// Pixels the game made or downloaded itself, or a named texture.
class UiRawImage : public UiGraphic {
 public:
  std::string texture;                 // used when there are no pixels
  std::shared_ptr<const Image> image;  // decoded pixels, drawn in preference
};

}  // namespace engine
