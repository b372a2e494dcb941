#pragma once
// GL textures the renderers sample, all stored bottom row first (GL's and the meshes'
// uv convention): named ones (cameras' target textures, sprite files), engine images and
// rasterised texts. Images and texts not used for a while are freed.
#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/ui/image.h"
#include "platform/sdl/text_atlas.h"
#include "platform/sdl/text_raster.h"

namespace platform {

struct GlTexture {
  GLuint id = 0;
  int width = 0;
  int height = 0;
};

// A texture from pixels rows top-down (as engine::Image holds them).
GlTexture uploadTexture(const engine::Image& image, bool smooth = true);

class TextureCache {
 public:
  // Sprite files are looked up as <assetDir>/sprites/<name>.png.
  TextureCache(TextRaster& text, std::string assetDir);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // A camera's target texture or a sprite file; nullptr when there is none of that name.
  const GlTexture* named(const std::string& name);
  // Registers a texture someone else owns (a render target) under a name.
  void setNamed(const std::string& name, const GlTexture& texture);
  // The pixels of an image, uploaded once for as long as that image lives.
  const GlTexture* image(const std::shared_ptr<const engine::Image>& image);
  // A text at a style (white, coverage in alpha); nullptr for nothing to show.
  const GlTexture* text(const std::string& text, const TextStyle& style);
  // The same, on a page of the atlas the UI's texts share.
  const TextAtlas::Place* atlasText(const std::string& text, const TextStyle& style);

  // Frees images and texts unused for kKeepFrames frames.
  void endFrame();
  static constexpr uint64_t kKeepFrames = 90;

  size_t textCount() const { return texts_.size(); }
  const TextAtlas& atlas() const { return atlas_; }

 private:
  struct Held {
    GlTexture tex;
    uint64_t lastUsed = 0;
  };
  struct HeldImage {
    std::weak_ptr<const engine::Image> source;
    GlTexture tex;
    uint64_t lastUsed = 0;
  };

  TextRaster& text_;
  std::string assetDir_;
  uint64_t frame_ = 0;
  std::map<std::string, GlTexture> targets_;
  std::map<std::string, GlTexture> files_;  // id 0 = looked for and not found
  std::unordered_map<const engine::Image*, HeldImage> images_;
  std::unordered_map<std::string, Held> texts_;
  TextAtlas atlas_;
};

}  // namespace platform
