#pragma once
// Draws the engine's overlay list (engine/overlay) last, over the 3D view and the UI:
//   FullScreen  a dark screen with a card that says plainly what it is (a stand-in ad,
//               its network, format and unit), its countdown when it has one, and the
//               close control (a red disc with an X at the top right) once it is shown;
//   Banner      a yellow box at its place and size, naming the network and the unit;
//   Window      nothing (the scene's UI draws in-house windows).
// Coordinates are the device's pixels, stretched over the framebuffer like the UI.
#include <string>

#include "engine/math/math.h"
#include "platform/sdl/texture_cache.h"
#include "platform/sdl/ui_quads.h"

namespace engine {
class Engine;
struct Overlay;
}  // namespace engine

namespace platform {

class OverlayRenderer {
 public:
  explicit OverlayRenderer(TextureCache& textures);
  OverlayRenderer(const OverlayRenderer&) = delete;
  OverlayRenderer& operator=(const OverlayRenderer&) = delete;

  bool init(std::string* error);
  // Into the bound framebuffer of w x h pixels.
  void render(engine::Engine& engine, int w, int h);

 private:
  void box(engine::vec2 lo, engine::vec2 hi, engine::vec4 color, UiPaint::Shape shape);
  // A line of text with its top at `top`, placed by `align` (0 left of x, 1 centred on x).
  float text(const std::string& s, engine::vec2 at, float top, int pixelSize, bool bold, engine::vec4 color, int align,
             int wrapWidth = 0);
  void fullScreen(const engine::Overlay& o);
  void banner(const engine::Overlay& o);

  TextureCache& textures_;
  UiQuads quads_;
};

}  // namespace platform
