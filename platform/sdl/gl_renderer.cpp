#include "platform/sdl/gl_renderer.h"

#include <cstring>
#include <vector>

#include "engine/core/engine.h"
#include "platform/sdl/code_pages.h"

namespace platform {

GlRenderer::GlRenderer(std::string assetDir)
    : textures_(text_, std::move(assetDir)), scene_(meshes_, textures_), ui_(textures_), overlays_(textures_) {}

GlRenderer::~GlRenderer() = default;

bool GlRenderer::init(std::string* error) {
  if (!text_.ok()) {
    if (error) *error = text_.error();
    return false;
  }
  // The GL context is made, so the shader compiler's start-up is over: what it ran of
  // its library is handed back before the first programs and draws map what they use
  // (a window's peak memory about 20 MiB less; the next frames' faults cost no time
  // one can measure).
  code_pages::drop({"libLLVM"});
  return scene_.init(error) && ui_.init(error) && overlays_.init(error);
}

void GlRenderer::render(engine::Engine& e, int w, int h, GLuint fbo) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  scene_.render(e, fbo, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  ui_.render(e, w, h);
  overlays_.render(e, w, h);  // ads and banners: over everything
}

void GlRenderer::endFrame() {
  // After the swap, so the picture never waits for it; the frames that compile again
  // (a scene's first) pay for the compiler's library once each.
  GlProgram::releaseCompiler();
  textures_.endFrame();
  meshes_.endFrame();
}

engine::Image GlRenderer::readPixels(int w, int h, GLuint fbo) {
  engine::Image img(w, h);
  if (img.empty()) return img;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<uint8_t> up(img.rgba.size());
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, up.data());
  const size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::memcpy(img.rgba.data() + static_cast<size_t>(y) * row, up.data() + static_cast<size_t>(h - 1 - y) * row, row);
  // The screen is opaque; blended draws leave their alpha behind, which a picture must not show.
  for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  return img;
}

}  // namespace platform
