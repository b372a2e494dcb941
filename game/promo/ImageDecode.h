#pragma once
// PNG and JPEG decoding of downloaded icons into RGBA pixels.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/ui/image.h"

namespace game {

// Icons are small; a header claiming more than this is treated as not an image, so a
// tiny file cannot make us allocate gigabytes.
inline constexpr int kMaxImageSide = 4096;

// Null when the bytes are not a PNG or JPEG we can decode.
std::shared_ptr<engine::Image> decodeImage(const uint8_t* data, size_t size);
// The same test without decoding the pixels (header only).
bool isDecodableImage(const uint8_t* data, size_t size);

}  // namespace game
