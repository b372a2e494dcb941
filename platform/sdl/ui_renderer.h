#pragma once
// Draws the engine's UI model on top of the 3D view, in uiDrawList order, in device
// pixels (origin bottom-left) stretched over the whole window.
//   UiImage     its rect in drawColor(), filled Horizontal (from the left), Vertical
//               (from the bottom) or Radial360 (from the bottom, clockwise) by
//               fillAmount; a sprite shows its file (<assets>/sprites/<name>.png) when
//               there is one, an icon the game draws ("icon/<name>", ui_icons.h), else
//               a shape guessed from its name: "circle", "disc",
//               "dot", "knob" or "ball" a disc, "ring" or "wheel" a ring, "button",
//               "panel" or "rounded" a rounded rect, anything else the plain rect;
//               cornerRadius rounds a plain one, and shadow lays a soft shadow under it.
//   UiRawImage  the pixels of its Image, else its named texture (a camera's target),
//               else a plain rect.
//   UiText      SDL_ttf text at fontSize canvas units, wrapped to the rect's width,
//               placed by its alignment (it may run out of the rect at the bottom).
// Rotation and scale come from the layout's axes, so turned elements (needles, the
// steering wheel) turn here too.
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "platform/sdl/texture_cache.h"
#include "platform/sdl/ui_quads.h"

namespace engine {
class Engine;
class UiImage;
class UiRawImage;
class UiText;
struct UiLayout;
}  // namespace engine

namespace platform {

enum class SpriteShape { Rect = 0, Disc = 1, Ring = 2, Rounded = 3 };
SpriteShape shapeForSprite(const std::string& name);

class UiRenderer {
 public:
  explicit UiRenderer(TextureCache& textures);
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  bool init(std::string* error);
  // Into the bound framebuffer of w x h pixels.
  void render(engine::Engine& engine, int w, int h);
  int drawCalls() const { return quads_.drawCalls(); }

 private:
  void drawImage(const engine::UiImage& img);
  void drawRaw(const engine::UiRawImage& img);
  void drawText(const engine::UiText& text);
  // The part [lo, hi] of the rect [rectLo, rectHi], in a layout's local units.
  // The part [lo, hi] of the rect [rectLo, rectHi], in a layout's local units; the
  // paint's size is filled in from the layout.
  void quad(const engine::UiLayout& l, engine::vec2 rectLo, engine::vec2 rectHi, engine::vec2 lo, engine::vec2 hi,
            UiPaint paint);
  // `opaque`: the panel drawn next covers its own middle fully, so the shadow leaves that out.
  void shadow(const engine::UiImage& img, const engine::UiLayout& l, engine::vec2 lo, engine::vec2 hi, bool opaque);

  TextureCache& textures_;
  UiQuads quads_;
  std::vector<UiVertex> buf_;
};

}  // namespace platform
