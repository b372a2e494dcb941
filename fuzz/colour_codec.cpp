// The colour codec on stored text: a save file can hold anything (an older build, a hand
// edit, a damaged disk), so decoding must never read past the text. Besides "no crash, no
// sanitizer report" it checks that a decode is exactly what the Base64 bytes say, that
// re-encoding a decoded colour reproduces the first 17 bytes bit for bit, and that
// decodeColor agrees with tryDecodeColor.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/store/base64.h"
#include "engine/store/colour_codec.h"

namespace {

bool sameBits(const glm::vec4& a, const glm::vec4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  auto bytes = engine::base64Decode(text);
  auto colour = engine::tryDecodeColor(text);
  const bool readable = bytes && bytes->size() >= engine::kColorBlockSize &&
                        static_cast<unsigned char>((*bytes)[0]) == engine::kColorArrayTypeFloat;
  if (colour.has_value() != readable) std::abort();

  glm::vec4 fallback = engine::decodeColor(text);
  if (!sameBits(fallback, colour.value_or(glm::vec4(0.0f)))) std::abort();

  if (bytes) {
    // Padded Base64 only: four characters make three bytes, less the padding.
    if (text.size() % 4 != 0 || bytes->size() > text.size() / 4 * 3 || bytes->size() + 2 < text.size() / 4 * 3)
      std::abort();
  }
  if (colour) {
    std::string again = engine::encodeColor(*colour);
    auto block = engine::base64Decode(again);
    if (!block || block->size() != engine::kColorBlockSize) std::abort();
    if (block->compare(0, engine::kColorBlockSize, *bytes, 0, engine::kColorBlockSize) != 0) std::abort();
    auto back = engine::tryDecodeColor(again);
    if (!back || !sameBits(*back, *colour)) std::abort();
  }

  // The bytes themselves as a colour: encoding any 16 bytes of floats round-trips, NaN
  // payloads included (saves keep whatever bits they were given).
  if (size >= 16) {
    glm::vec4 raw;
    std::memcpy(&raw, data, sizeof raw);
    auto back = engine::tryDecodeColor(engine::encodeColor(raw));
    if (!back || !sameBits(*back, raw)) std::abort();
  }
  return 0;
}
