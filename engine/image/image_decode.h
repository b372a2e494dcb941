#pragma once
// PNG and JPEG decoding into RGBA pixels: the game's own sprites and pictures downloaded
// from outside (promotion icons) go through the same decoder, hardened for hostile files
// (header checks before decoding, a cap on every allocation, padded palettes, zeroed
// buffers).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/image.h"

namespace engine {

// Our pictures and icons are small; a header claiming more than this is treated as not an
// image, so a tiny file cannot make us allocate gigabytes.
inline constexpr int kMaxImageSide = 4096;

// Null when the bytes are not a PNG or JPEG we can decode.
std::shared_ptr<Image> decodeImage(const uint8_t* data, size_t size);
// The same test without decoding the pixels (header only).
bool isDecodableImage(const uint8_t* data, size_t size);
// A picture file read whole and decoded; null when it is missing, too big or not one.
std::shared_ptr<Image> loadImageFile(const std::string& path);

}  // namespace engine
