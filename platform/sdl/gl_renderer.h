#pragma once
// One frame on screen: black bars around the letterboxed 3D view, every camera, then
// the UI on top. Needs a current GL 3.3 core context; destroy it before the context.
#include <epoxy/gl.h>

#include <string>

#include "engine/assets/asset_dir.h"
#include "engine/ui/image.h"
#include "platform/sdl/mesh_cache.h"
#include "platform/sdl/overlay_renderer.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/text_raster.h"
#include "platform/sdl/texture_cache.h"
#include "platform/sdl/ui_renderer.h"

namespace engine {
class Engine;
}

namespace platform {

class GlRenderer {
 public:
  explicit GlRenderer(std::string assetDir = engine::assetDir());
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders and opens the font; false with a message.
  bool init(std::string* error);
  // Draws into `fbo` (0: the window), which is w x h pixels.
  void render(engine::Engine& engine, int w, int h, GLuint fbo = 0);
  // Frees meshes, images and texts nothing uses any more; once per frame.
  void endFrame();
  // The pixels of `fbo`, rows top-down, opaque.
  static engine::Image readPixels(int w, int h, GLuint fbo = 0);

  const RenderStats& stats() const { return scene_.stats(); }
  int uiDrawCalls() const { return ui_.drawCalls(); }
  TextureCache& textures() { return textures_; }
  TextRaster& text() { return text_; }

 private:
  TextRaster text_;
  TextureCache textures_;
  MeshCache meshes_;
  SceneRenderer scene_;
  UiRenderer ui_;
  OverlayRenderer overlays_;
};

}  // namespace platform
