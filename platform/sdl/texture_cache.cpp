/*
 * Makes GL textures from images, sprite files and texts when they are first asked for, and hands
 * out pointers to the held ones. image() and text() stamp their entry with frame_ on each use;
 * endFrame() drops entries whose stamp is too old and then advances the counter, so it belongs
 * once at the end of a frame. atlasText() builds the same key as text() but leaves storage and
 * ageing to the atlas. A GL context must be current for uploads and for destruction.
 */
#include "platform/sdl/texture_cache.h"

#include <cstring>
#include <vector>

#include "engine/image/image_decode.h"

namespace platform {

GlTexture uploadTexture(const engine::Image& img, bool smooth) {
  GlTexture t;
  if (img.empty()) return t;
  // Bottom row first, so uv (0,0) is the picture's bottom left as for meshes.
  std::vector<uint8_t> flipped(engine::Image::byteCount(img.width, img.height));
  const size_t row = static_cast<size_t>(img.width) * 4;
  // With a height of 3, source row 0 lands in row 2 and row 1 stays where it is.
  for (int y = 0; y < img.height; ++y)
    std::memcpy(flipped.data() + static_cast<size_t>(img.height - 1 - y) * row, img.rgba.data() + y * row, row);
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  // The rows follow each other without padding, whatever alignment an earlier upload left set.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
  // GL's default minifying filter expects mipmaps; with just level 0 uploaded, the texture would
  // be incomplete without this.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  t.width = img.width;
  t.height = img.height;
  return t;
}

TextureCache::TextureCache(TextRaster& text, std::string assetDir) : text_(text), assetDir_(std::move(assetDir)) {}

TextureCache::~TextureCache() {
  // targets_ is left alone: those textures belong to whoever registered them.
  for (auto& [n, t] : files_)
    if (t.id) glDeleteTextures(1, &t.id);
  for (auto& [p, h] : images_) glDeleteTextures(1, &h.tex.id);
  for (auto& [k, h] : texts_) glDeleteTextures(1, &h.tex.id);
}

void TextureCache::setNamed(const std::string& name, const GlTexture& texture) { targets_[name] = texture; }

const GlTexture* TextureCache::named(const std::string& name) {
  if (name.empty()) return nullptr;
  if (auto it = targets_.find(name); it != targets_.end()) return &it->second;
  auto it = files_.find(name);
  if (it == files_.end()) {
    GlTexture t;
    const std::string path = assetDir_ + "/sprites/" + name + ".png";
    // The same hardened decoder as downloaded icons: a damaged sprite is a missing one.
    if (auto img = engine::loadImageFile(path)) t = uploadTexture(*img);
    // Misses are stored as well, so the file is looked for once per name and one added later is
    // not noticed.
    it = files_.emplace(name, t).first;
  }
  return it->second.id ? &it->second : nullptr;
}

const GlTexture* TextureCache::image(const std::shared_ptr<const engine::Image>& img) {
  if (!img || img->empty()) return nullptr;
  auto it = images_.find(img.get());
  // The key is a bare address. Once the old image has died, lock() gives null, which cannot equal
  // the non-null img.
  if (it != images_.end() && it->second.source.lock() != img) {
    // Another image at the address of a freed one.
    glDeleteTextures(1, &it->second.tex.id);
    images_.erase(it);
    it = images_.end();
  }
  // Keyed by the object and not its contents: pixels changed in place later are not uploaded
  // again.
  if (it == images_.end()) it = images_.emplace(img.get(), HeldImage{img, uploadTexture(*img), 0}).first;
  it->second.lastUsed = frame_;
  return &it->second.tex;
}

namespace {
// Takes in each style field, since all of them affect the pixels. The separator keeps "Hi1" at
// size 6 apart from "Hi" at size 16.
std::string textKey(const std::string& s, const TextStyle& st) {
  std::string key = s;
  key += '\x1f' + std::to_string(st.pixelSize) + (st.bold ? "b" : "r") + std::to_string(static_cast<int>(st.align)) +
         "/" + std::to_string(st.wrapWidth) + "/" + std::to_string(st.lineSpacing);
  return key;
}
}  // namespace

const TextAtlas::Place* TextureCache::atlasText(const std::string& s, const TextStyle& st) {
  if (s.empty()) return nullptr;
  return atlas_.find(textKey(s, st), [&] { return text_.render(s, st); });
}

const GlTexture* TextureCache::text(const std::string& s, const TextStyle& st) {
  if (s.empty()) return nullptr;
  const std::string key = textKey(s, st);
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    engine::Image img = text_.render(s, st);
    // A text that renders to nothing is held with id 0, which saves rasterising it again on the
    // next request.
    it = texts_.emplace(key, Held{uploadTexture(img), 0}).first;
  }
  it->second.lastUsed = frame_;
  return it->second.tex.id ? &it->second.tex : nullptr;
}

void TextureCache::endFrame() {
  for (auto it = images_.begin(); it != images_.end();) {
    // A stamp is never ahead of frame_, so the unsigned difference cannot wrap. An image last used
    // in frame 10 survives the end of frame 100 (90 is not > 90) and goes at the end of frame 101.
    if (frame_ - it->second.lastUsed > kKeepFrames || it->second.source.expired()) {
      glDeleteTextures(1, &it->second.tex.id);
      it = images_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      if (it->second.tex.id) glDeleteTextures(1, &it->second.tex.id);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
  atlas_.endFrame(kKeepFrames);
  ++frame_;
}

}  // namespace platform
