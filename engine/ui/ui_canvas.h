#pragma once
// The root of a screen-space UI: it covers the whole screen and scales its children from
// the resolution they were laid out for to the real one.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/math/math.h"

namespace engine {

class Engine;
class UiGraphic;

class UiCanvas : public Behaviour {
 public:
  vec2 referenceResolution{1280.f, 720.f};
  // 0 scales by width, 1 by height; between, the two are blended logarithmically so
  // a screen twice as wide and half as tall stays at scale 1 for 0.5.
  float matchWidthOrHeight = 0.f;
  // Set: the whole reference area stays on every screen, whatever its shape; the scale is
  // the tighter side's (a 4:3 screen gets room above and below, a very wide one at the
  // sides) and matchWidthOrHeight is not used.
  bool expand = false;
  int sortOrder = 0;  // higher draws on top

  float scaleFactor() const;  // screen pixels per canvas unit
  vec2 canvasSize() const;    // the screen in canvas units

  static float scaleFor(vec2 screen, vec2 reference, float matchWidthOrHeight);

  // Canvases that are not inside another one, lowest sortOrder first (ties keep
  // hierarchy order).
  static std::vector<UiCanvas*> rootsInOrder(Engine& engine);

  void onCreated() override;
  void onEnabled() override;
  void onDisabled() override;
};

// Every active graphic in draw order: canvases by sortOrder, then depth-first hierarchy
// order; later ones are drawn over earlier ones. A nested canvas draws in place.
std::vector<UiGraphic*> uiDrawList(Engine& engine);

}  // namespace engine
