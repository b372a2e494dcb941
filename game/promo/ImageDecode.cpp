#include "game/promo/ImageDecode.h"

#include <climits>
#include <cstring>

// The decoder's functions stay private to this file, so no other user of the library in
// the program can clash with it.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace game {

namespace {
bool headerOk(const uint8_t* data, size_t size, int& w, int& h) {
  if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) return false;
  int comp = 0;
  if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &comp)) return false;
  return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide;
}
}  // namespace

bool isDecodableImage(const uint8_t* data, size_t size) {
  int w = 0, h = 0;
  return headerOk(data, size, w, h);
}

std::shared_ptr<engine::Image> decodeImage(const uint8_t* data, size_t size) {
  int w = 0, h = 0;
  if (!headerOk(data, size, w, h)) return nullptr;
  int comp = 0;
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &comp, 4);
  if (!pixels) return nullptr;
  auto image = std::make_shared<engine::Image>(w, h);
  std::memcpy(image->rgba.data(), pixels, engine::Image::byteCount(w, h));
  stbi_image_free(pixels);
  return image;
}

}  // namespace game
