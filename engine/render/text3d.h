#pragma once
// Text placed in the world (the writing on road signs), laid out by the backend in the
// object's XY plane, readable from the -Z side like a quad.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/math/math.h"

namespace engine {

enum class TextAnchor {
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
enum class TextAlignment { Left, Center, Right };

// The point of the text block that sits on the object's origin, as a fraction of the
// block: x 0 = left edge .. 1 = right edge, y 0 = bottom .. 1 = top.
vec2 anchorPivot(TextAnchor anchor);

class Text3D : public Behaviour {
 public:
  explicit Text3D(std::string initialText = "") : text(std::move(initialText)) {}

  std::string text;
  vec4 color{1.f};
  float characterSize = 1.f;  // world units per font unit
  int fontSize = 0;           // 0 = the backend's default
  float lineSpacing = 1.f;
  TextAnchor anchor = TextAnchor::UpperLeft;
  TextAlignment alignment = TextAlignment::Left;

  void onEnabled() override;
  void onDisabled() override;
};

}  // namespace engine
