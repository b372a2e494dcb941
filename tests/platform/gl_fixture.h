#pragma once
// A real GL context without a display (SDL's offscreen driver: EGL + Mesa), a renderer
// on it, and a small scene to draw: a camera looking down +Z, a sun, and helpers to add
// boxes, a road, UI and texts and to read back the pixels where they should land.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/ui/ui.h"
#include "platform/sdl/gl_renderer.h"
#include "platform/sdl/gl_window.h"

namespace platform_test {

using namespace engine;

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c);
Rgb rgb(vec4 c);  // a colour as the framebuffer stores it
bool near(Rgb a, Rgb b, int tolerance = 2);
// Equal but for the last bit of rounding the GL driver may do differently.
#define EXPECT_RGB(a, b) EXPECT_PRED3(::platform_test::near, a, b, 1)

// Starts SDL video with the offscreen driver (set before SDL starts, so no display is
// ever needed) and opens a hidden GL window once for every test of the program.
class Gl {
 public:
  static Gl& get();
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  platform::GlWindow& window() { return window_; }

 private:
  Gl();
  platform::GlWindow window_;
  bool ok_ = false;
  std::string error_;
};

// Draws into an offscreen framebuffer of its own size, so tests do not depend on the
// window's.
class Frame {
 public:
  Frame(int w, int h);
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  void render(platform::GlRenderer& r, Engine& e);
  int w() const { return w_; }
  int h() const { return h_; }
  const Image& image() const { return image_; }
  // Engine screen coordinates (origin bottom-left).
  Rgb at(int x, int y) const;
  Rgb at(vec2 p) const { return at(static_cast<int>(p.x), static_cast<int>(p.y)); }
  // Pixels inside [x0,x1) x [y0,y1) whose colour is within tolerance of c.
  int count(int x0, int y0, int x1, int y1, Rgb c, int tolerance = 8) const;
  int countNot(int x0, int y0, int x1, int y1, Rgb c, int tolerance = 8) const;

 private:
  int w_, h_;
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  Image image_;
};

class RenderTest : public ::testing::Test {
 protected:
  static constexpr int kW = 320, kH = 180;

  void SetUp() override;
  void TearDown() override;

  // Draws the engine's scene into a kW x kH frame (after a frame step, so behaviours
  // registered themselves) and keeps the pixels.
  const Frame& draw();
  // Where a world point lands on the frame, in screen coordinates.
  vec2 project(vec3 world) const;

  SceneObject& box(const std::string& name, vec3 pos, vec3 size, vec4 color, std::shared_ptr<Material> m = nullptr);
  SceneObject& canvas();
  SceneObject& uiBox(const std::string& name, vec2 center, vec2 size);

  std::unique_ptr<Engine> e;
  std::unique_ptr<platform::GlRenderer> renderer;
  std::unique_ptr<Frame> frame;
  Camera* cam = nullptr;
  Light* sun = nullptr;
  SceneObject* canvas_ = nullptr;
};

}  // namespace platform_test
