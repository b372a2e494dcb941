/*
 * Gives rendering tests one GL context for the whole process and a new renderer, target and engine
 * for each test. A test sets up objects, then draw() advances the engine, renders into the Frame's
 * own framebuffer and copies the pixels to memory, where at() and the counts read them. Pixel
 * coordinates start at the bottom left throughout, so project() results can go straight to at().
 */
#include "gl_fixture.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <ostream>

namespace platform_test {

std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "(" << c.r << "," << c.g << "," << c.b << ")"; }

// Clamps before scaling, so an overbright 1.5 becomes 255 and 0.2 becomes 51. Alpha is dropped.
Rgb rgb(vec4 c) {
  auto q = [](float v) { return static_cast<int>(std::lround(clamp01(v) * 255.f)); };
  return {q(c.x), q(c.y), q(c.z)};
}

bool near(Rgb a, Rgb b, int t) {
  return std::abs(a.r - b.r) <= t && std::abs(a.g - b.g) <= t && std::abs(a.b - b.b) <= t;
}

// Opened on first use and kept until the process exits, so it outlives the GL objects of each
// test. A failed opening is not retried; later tests report the same error.
Gl& Gl::get() {
  static Gl gl;
  return gl;
}

Gl::Gl() {
  // Before SDL starts: the tests run where there is no display at all.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::GlWindow::Options o;
  o.width = 64;
  o.height = 64;
  o.resizable = false;
  o.vsync = false;
  ok_ = window_.open(o, &error_);
  if (!ok_) error_ = "no GL 3.3 context from SDL's offscreen driver (EGL + Mesa needed): " + error_;
}

Frame::Frame(int w, int h) : w_(w), h_(h) {
  glGenFramebuffers(1, &fbo_);
  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used in a
  // constructor.
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
}

Frame::~Frame() {
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &color_);
  glDeleteRenderbuffers(1, &depth_);
}

void Frame::render(platform::GlRenderer& r, Engine& e) {
  r.render(e, w_, h_, fbo_);
  image_ = platform::GlRenderer::readPixels(w_, h_, fbo_);
  r.endFrame();
  // GL keeps an error until it is asked for, so this also catches one raised by earlier calls,
  // such as those in setup.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

Rgb Frame::at(int x, int y) const {
  // No real pixel has a channel of -1, so a point outside the image stands out.
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return {-1, -1, -1};
  // The rows in memory run from the top down while y counts up, so y = 0 reads the last row.
  const uint8_t* p = image_.rgba.data() + (static_cast<size_t>(h_ - 1 - y) * w_ + x) * 4;
  return {p[0], p[1], p[2]};
}

// The far edges are exclusive, and the rectangle is cut to the image so at() never returns its
// outside value here.
int Frame::count(int x0, int y0, int x1, int y1, Rgb c, int t) const {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(h_, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) n += near(at(x, y), c, t) ? 1 : 0;
  return n;
}

int Frame::countNot(int x0, int y0, int x1, int y1, Rgb c, int t) const {
  const int all = (std::min(w_, x1) - std::max(0, x0)) * (std::min(h_, y1) - std::max(0, y0));
  return all - count(x0, y0, x1, y1, c, t);
}

void RenderTest::SetUp() {
  Gl& gl = Gl::get();
  // A failed ASSERT leaves SetUp early and the test body is skipped, but TearDown still runs, with
  // some pointers null.
  ASSERT_TRUE(gl.ok()) << gl.error();
  gl.window().makeCurrent();  // a windowed run in this process may have had its own
  renderer = std::make_unique<platform::GlRenderer>();
  std::string error;
  ASSERT_TRUE(renderer->init(&error)) << error;
  frame = std::make_unique<Frame>(kW, kH);
  e = std::make_unique<Engine>();
  e->device().setResolution(kW, kH, false);
  SceneObject& c = e->create("Main Camera");
  c.setTag("MainCamera");
  c.transform().setPosition({0.f, 2.f, -10.f});
  cam = &c.add<Camera>();
  cam->clear = CameraClear::SolidColor;
  cam->clearColor = {0.1f, 0.2f, 0.3f, 1.f};
  SceneObject& s = e->create("Sun");
  s.transform().setEuler({90.f, 0.f, 0.f});  // straight down
  sun = &s.add<Light>(LightType::Directional);
  sun->color = {0.6f, 0.6f, 0.6f, 1.f};
  RenderSettings& rs = RenderSettings::of(*e);
  rs.ambientSkyColor = {0.3f, 0.3f, 0.3f, 1.f};
  rs.ambientEquatorColor = {0.2f, 0.2f, 0.2f, 1.f};
  rs.ambientGroundColor = {0.1f, 0.1f, 0.1f, 1.f};
}

void RenderTest::TearDown() {
  e.reset();
  frame.reset();
  renderer.reset();
}

// Returns the same Frame every time, so the next draw overwrites what an earlier reference shows.
const Frame& RenderTest::draw() {
  e->runFrame(1.0 / 60);
  frame->render(*renderer, *e);
  return *frame;
}

vec2 RenderTest::project(vec3 world) const {
  const vec3 v = cam->worldToViewportPoint(world);
  return {v.x * kW, v.y * kH};
}

// The color counts only when no material is passed.
SceneObject& RenderTest::box(const std::string& name, vec3 pos, vec3 size, vec4 color, std::shared_ptr<Material> m) {
  SceneObject& o = e->create(name);
  o.transform().setPosition(pos);
  if (!m) m = Material::make(name, color);
  o.add<MeshRenderer>(meshes::share(meshes::box(size)), m);
  return o;
}

// Made on first request, with a reference size equal to the frame's so that one canvas unit is one
// pixel.
SceneObject& RenderTest::canvas() {
  if (!canvas_) {
    canvas_ = &e->create("Canvas");
    UiCanvas& c = canvas_->add<UiCanvas>();
    c.referenceResolution = {static_cast<float>(kW), static_cast<float>(kH)};
  }
  return *canvas_;
}

SceneObject& RenderTest::uiBox(const std::string& name, vec2 center, vec2 size) {
  SceneObject& o = canvas().createChild(name);
  UiRect& r = o.add<UiRect>();
  r.anchorMin = r.anchorMax = vec2(0.f);  // from the bottom left, in pixels (scale 1)
  r.sizeDelta = size;
  r.setAnchoredPosition(center);
  return o;
}

}  // namespace platform_test
