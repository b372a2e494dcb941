/*
 * Packs a colour into a 17-byte block and that into 24 Base64 characters, and back. Components
 * travel as raw bit patterns, so they return exactly, with no rounding or range check.
 */
#include "engine/store/colour_codec.h"

#include <bit>
#include <cstdint>

#include "engine/store/base64.h"

namespace engine {

std::string encodeColor(const glm::vec4& rgba) {
  std::string block;
  block.reserve(kColorBlockSize);
  block += static_cast<char>(kColorArrayTypeFloat);
  for (int c = 0; c < 4; ++c) {
    // Byte order spelled out so the text is the same on any host.
    uint32_t bits = std::bit_cast<uint32_t>(rgba[c]);
    // Lowest byte first: 1.0f is 0x3F800000 and is written 00 00 80 3F.
    for (int k = 0; k < 4; ++k) block += static_cast<char>((bits >> (8 * k)) & 0xFF);
  }
  return base64Encode(block);
}

std::optional<glm::vec4> tryDecodeColor(std::string_view base64Text) {
  auto block = base64Decode(base64Text);
  if (!block || block->size() < kColorBlockSize) return std::nullopt;
  if (static_cast<unsigned char>((*block)[0]) != kColorArrayTypeFloat) return std::nullopt;
  glm::vec4 rgba(0.0f);
  for (int c = 0; c < 4; ++c) {
    uint32_t bits = 0;
    for (int k = 0; k < 4; ++k) {
      // Going through unsigned char stops a byte such as 0x80 from sign-extending over the higher
      // bits.
      bits |= static_cast<uint32_t>(static_cast<unsigned char>((*block)[1 + 4 * c + k])) << (8 * k);
    }
    rgba[c] = std::bit_cast<float>(bits);
  }
  return rgba;
}

// Unreadable text and a stored transparent black look alike here; tryDecodeColor tells them apart.
glm::vec4 decodeColor(std::string_view base64Text) { return tryDecodeColor(base64Text).value_or(glm::vec4(0.0f)); }

}  // namespace engine
