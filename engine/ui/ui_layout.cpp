/*
 * Works out where an element sits on screen, and maps points and rects between its local units and
 * pixels. The layout recurses up the parents until it meets a canvas or runs out of parents, then
 * builds each child's origin, axes and rect from its parent's on the way back. Nothing is cached,
 * so a call costs a walk up the chain.
 */
#include "engine/ui/ui_layout.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_rect.h"

namespace engine {

std::optional<vec2> UiLayout::toLocal(vec2 screen) const {
  float det = axisX.x * axisY.y - axisY.x * axisX.y;
  if (std::fabs(det) < 1e-12f) return std::nullopt;
  vec2 d = screen - origin;
  // Solves the two axis equations by determinants. With axes (2, 0) and (0, 2), det is 4, and a
  // point (10, 4) pixels from the origin gives local (5, 2).
  return vec2((d.x * axisY.y - axisY.x * d.y) / det, (axisX.x * d.y - d.x * axisX.y) / det);
}

std::array<vec2, 4> UiLayout::corners() const {
  return {toScreen(rectMin), toScreen({rectMin.x, rectMax.y}), toScreen(rectMax), toScreen({rectMax.x, rectMin.y})};
}

ScreenRect UiLayout::bounds() const {
  auto c = corners();
  ScreenRect r{c[0], c[0]};
  for (const vec2& p : c) {
    r.min = glm::min(r.min, p);
    r.max = glm::max(r.max, p);
  }
  return r;
}

bool UiLayout::contains(vec2 screen) const {
  auto p = toLocal(screen);
  // A little slack so a point on an edge of a turned rect is not lost to rounding.
  constexpr float eps = 1e-4f;
  return p && p->x >= rectMin.x - eps && p->x <= rectMax.x + eps && p->y >= rectMin.y - eps && p->y <= rectMax.y + eps;
}

vec2 uiScreenSize(const SceneObject& object) {
  if (Engine* e = object.engine()) return vec2(float(e->device().width()), float(e->device().height()));
  Device fallback;
  return vec2(float(fallback.width()), float(fallback.height()));
}

UiLayout uiLayoutOf(const SceneObject& o) {
  const vec2 screen = uiScreenSize(o);
  if (const UiCanvas* c = o.get<UiCanvas>()) {
    // The canvas's own transform and rect are ignored: it is the screen.
    float s = c->scaleFactor();
    // Dividing by the scale gives canvas units: a 1920 x 1080 screen at scale 1.5 has a rect 1280
    // x 720 centred on the origin.
    vec2 half = screen / (2.f * s);
    return UiLayout{screen * 0.5f, {s, 0.f}, {0.f, s}, -half, half};
  }

  UiLayout parent;
  if (o.parent())
    parent = uiLayoutOf(*o.parent());
  else
    parent = UiLayout{vec2(0.f), {1.f, 0.f}, {0.f, 1.f}, vec2(0.f), screen};

  const UiRect* r = o.get<UiRect>();
  const vec2 anchorMin = r ? r->anchorMin : vec2(0.f);
  const vec2 anchorMax = r ? r->anchorMax : vec2(1.f);
  const vec2 pivot = r ? r->pivot : vec2(0.5f);
  const vec2 sizeDelta = r ? r->sizeDelta : vec2(0.f);

  const vec2 parentSize = parent.size();
  const vec2 lo = parent.rectMin + anchorMin * parentSize;
  const vec2 hi = parent.rectMin + anchorMax * parentSize;
  // Anchors at 0.25 and 0.75 of a parent 400 wide span 200; a sizeDelta of 20 makes the width 220.
  const vec2 size = hi - lo + sizeDelta;

  const Transform& t = o.transform();
  const vec2 pivotInParent = glm::mix(lo, hi, pivot) + vec2(t.localPosition());
  // Scale goes into the axes and not the size, so children inherit it through them while the rect
  // stays in unscaled units.
  const vec3 x = t.localRotation() * vec3(t.localScale().x, 0.f, 0.f);
  const vec3 y = t.localRotation() * vec3(0.f, t.localScale().y, 0.f);

  UiLayout out;
  out.origin = parent.toScreen(pivotInParent);
  out.axisX = parent.axisX * x.x + parent.axisY * x.y;
  out.axisY = parent.axisX * y.x + parent.axisY * y.y;
  out.rectMin = -pivot * size;
  out.rectMax = (vec2(1.f) - pivot) * size;
  return out;
}

}  // namespace engine
