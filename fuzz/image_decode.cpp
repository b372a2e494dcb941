// Decoding of downloaded promotion icons (PNG, JPEG) on arbitrary bytes. Besides "no
// crash, no sanitizer report" it checks the size cap that keeps a tiny file from making us
// allocate gigabytes, that a decoded image is whole (width * height * 4 bytes), that
// nothing decodes which the header check turned away, and that decoding the same bytes
// twice gives the same pixels (a decoder reading memory it never filled would not).
#include <cstdint>
#include <cstdlib>

#include "engine/image/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool header = engine::isDecodableImage(data, size);
  auto image = engine::decodeImage(data, size);
  if (!image) return 0;
  if (!header) std::abort();
  if (image->width <= 0 || image->height <= 0) std::abort();
  if (image->width > engine::kMaxImageSide || image->height > engine::kMaxImageSide) std::abort();
  if (image->rgba.size() != engine::Image::byteCount(image->width, image->height) || image->empty()) std::abort();
  auto again = engine::decodeImage(data, size);
  if (!again || again->rgba != image->rgba) std::abort();
  return 0;
}
