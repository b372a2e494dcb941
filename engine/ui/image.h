#pragma once
// Decoded pixels in memory, 8-bit RGBA, rows from the top down as decoders give them.
// Held through a shared_ptr so a raw image and whatever produced the pixels (a
// downloaded picture, a generated map) share one copy.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(byteCount(w, h), 0) {}
  static size_t byteCount(int w, int h) {
    return w > 0 && h > 0 ? static_cast<size_t>(w) * static_cast<size_t>(h) * 4 : 0;
  }
  // Nothing to draw: no size, or fewer bytes than the size needs.
  bool empty() const { return byteCount(width, height) == 0 || rgba.size() < byteCount(width, height); }
};

}  // namespace engine
