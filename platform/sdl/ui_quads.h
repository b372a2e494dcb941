#pragma once
// The flat 2D drawing that the UI and the overlays share: its programs, one vertex buffer
// and the GL state for drawing over the finished 3D frame, in the UI's screen pixels
// (origin bottom-left) stretched over the framebuffer.
//
// Draws between begin() and end() are gathered and go to GL at end() in as few draw calls
// as the picture allows: every quad carries its own colour and shape in its vertices, and
// a quad joins an earlier run of the same program, texture and clip when nothing drawn
// between them overlaps it. Software GL pays dearly for every change of program or
// texture between draws, and the UI would otherwise change one on nearly every quad.
#include <epoxy/gl.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "platform/sdl/gl_program.h"

namespace platform {

struct UiVertex {
  engine::vec2 pos;    // screen pixels
  engine::vec2 local;  // 0..1 across the whole shape: texture and shape coordinates
};

// A clip rect in framebuffer pixels (origin bottom-left).
struct UiClip {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const UiClip&) const = default;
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
  // Where local 0..1 lands in the texture (a text's place in an atlas page).
  engine::vec2 uvLo{0.f}, uvHi{1.f};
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
  // Clips the draws that follow (nullptr: no clip).
  void clip(const UiClip* rect);
  // GL draw calls of the last end().
  int drawCalls() const { return drawCalls_; }
  void resetDrawCalls() { drawCalls_ = 0; }

  // What a vertex carries to the programs.
  struct Vertex {
    engine::vec2 pos, local, uv;
    engine::vec4 color;
    engine::vec4 shape;  // size in pixels, corner radius, blur
  };
  // A gathered draw: its vertices [first, first + count) of the frame's, and what it
  // needs bound.
  struct Command {
    int program = 0;  // shape * kTexModes + texture mode
    GLuint tex = 0;
    bool clipped = false;
    UiClip clip;
    size_t first = 0, count = 0;
    engine::vec2 lo, hi;  // its screen box
    bool sameState(const Command& o) const {
      return program == o.program && tex == o.tex && clipped == o.clipped && (!clipped || clip == o.clip);
    }
  };
  // The order of drawing: runs of commands that can share a draw call, each kept after
  // every earlier command it overlaps.
  static std::vector<std::vector<size_t>> batch(const std::vector<Command>& commands);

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
  engine::vec2 screen_{1.f};
  void flush();

  GLuint vao_ = 0, vbo_ = 0;
  size_t capacity_ = 0;
  int drawCalls_ = 0;
  bool clipped_ = false;
  UiClip clip_;
  std::vector<Vertex> vertices_, ordered_;
  std::vector<Command> commands_;
};

}  // namespace platform
