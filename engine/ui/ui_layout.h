#pragma once
// Where a UI element sits on screen. Every element has a local space in canvas units
// whose origin is its pivot; its layout maps that space to screen pixels (origin
// bottom-left, y up) and gives its rect in it. Layouts are worked out on demand through
// the parent chain up to the nearest UiCanvas, so moving anything moves its children.
#include <array>
#include <optional>

#include "engine/math/math.h"

namespace engine {

class SceneObject;

// An axis-aligned rectangle in screen pixels.
struct ScreenRect {
  vec2 min{0.f};
  vec2 max{0.f};
  vec2 size() const { return max - min; }
  vec2 center() const { return (min + max) * 0.5f; }
  bool contains(vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

struct UiLayout {
  vec2 origin{0.f};      // the pivot, in screen pixels
  vec2 axisX{1.f, 0.f};  // one local unit along x, in screen pixels (rotation and scale included)
  vec2 axisY{0.f, 1.f};
  vec2 rectMin{0.f};  // the element's rect in its local space
  vec2 rectMax{0.f};

  vec2 size() const { return rectMax - rectMin; }
  vec2 toScreen(vec2 local) const { return origin + axisX * local.x + axisY * local.y; }
  // Empty when the element is squashed flat (a zero scale).
  std::optional<vec2> toLocal(vec2 screen) const;
  // Bottom-left, top-left, top-right, bottom-right, in screen pixels.
  std::array<vec2, 4> corners() const;
  ScreenRect bounds() const;         // of the corners
  bool contains(vec2 screen) const;  // exact, rotated rects included
};

// The layout of any object under a canvas. An object without a UiRect fills its parent;
// a UiCanvas object covers the whole screen; outside any canvas, units are screen pixels.
UiLayout uiLayoutOf(const SceneObject& object);

// The screen size the UI lays out against (the engine's device, or its default size for
// an object not in an engine yet).
vec2 uiScreenSize(const SceneObject& object);

}  // namespace engine
