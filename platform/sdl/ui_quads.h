#pragma once
// The flat 2D drawing that the UI and the overlays share: one program, one vertex buffer
// and the GL state for drawing over the finished 3D frame, in the UI's screen pixels
// (origin bottom-left) stretched over the framebuffer.
#include <epoxy/gl.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "engine/math/math.h"
#include "platform/sdl/gl_program.h"

namespace platform {

struct UiVertex {
  engine::vec2 pos;    // screen pixels
  engine::vec2 local;  // 0..1 across the whole shape: texture and shape coordinates
};

// How a run of triangles is filled.
struct UiPaint {
  enum class Shape { Rect = 0, Disc = 1, Ring = 2, Rounded = 3, Shadow = 4 };
  enum class Tex { None = 0, Rgba = 1, Alpha = 2 };  // Alpha: coverage only (text)
  engine::vec4 color{1.f};
  Tex texMode = Tex::None;
  GLuint tex = 0;
  Shape shape = Shape::Rect;
  engine::vec2 sizePx{1.f};  // the shape's size in pixels, for smooth edges
  float radius = -1.f;       // Rounded and Shadow corners in pixels; < 0: a quarter of the short side, 16 at most
  float blur = 0.f;          // Shadow: pixels over which it fades out, inside its quad's edge
};

class UiQuads {
 public:
  UiQuads() = default;
  ~UiQuads();
  UiQuads(const UiQuads&) = delete;
  UiQuads& operator=(const UiQuads&) = delete;

  // buildNow false: not even the plain program is built before the first draw.
  bool init(const std::string& name, std::string* error, bool buildNow = true);
  // Into the bound framebuffer of w x h pixels, over a screen of `screen` pixels.
  void begin(int w, int h, engine::vec2 screen);
  void end();
  void draw(const UiVertex* v, size_t n, const UiPaint& paint);
  // The rect lo..hi (screen pixels, unturned) as two triangles.
  void rect(engine::vec2 lo, engine::vec2 hi, const UiPaint& paint);
  int drawCalls() const { return drawCalls_; }
  void resetDrawCalls() { drawCalls_ = 0; }

  static constexpr int kShapes = 5, kTexModes = 3;

 private:
  // The program for this shape and texture mode, built on first use; nullptr (logged
  // once) if the driver cannot build it.
  GlProgram* program(UiPaint::Shape shape, UiPaint::Tex tex);

  std::string name_;
  // One program per shape and texture mode: software GL runs every side of a branch for
  // every pixel, so each pixel pays only for its own shape this way.
  std::array<std::unique_ptr<GlProgram>, kShapes * kTexModes> programs_;
  std::array<bool, kShapes * kTexModes> failed_{};
  GlProgram* current_ = nullptr;
  engine::vec2 screen_{1.f};
  GLuint vao_ = 0, vbo_ = 0;
  size_t capacity_ = 0;
  int drawCalls_ = 0;
};

}  // namespace platform
