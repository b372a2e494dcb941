/*
 * Checks the text form of a colour: a zero type byte and four little-endian floats, 17 bytes in
 * all, written as base64. Encoding is compared with fixed strings, and round trips are compared
 * bit by bit. Unreadable text goes through both decoders: tryDecodeColor returns no value, while
 * decodeColor turns the failure into transparent black.
 */
#include "engine/store/colour_codec.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

namespace engine {
namespace {

// Bits are compared because NaN never equals itself, and -0.0 equals 0.0, which would hide a lost
// sign.
void expectSameBits(const glm::vec4& a, const glm::vec4& b) {
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(std::bit_cast<uint32_t>(a[c]), std::bit_cast<uint32_t>(b[c])) << "channel " << c;
  }
}

TEST(ColourCodec, OpaqueBlackHasTheSavedText) {
  // Block: 00 | r 00000000 | g 00000000 | b 00000000 | a 0000803F (1.0f little-endian).
  // In threes: 000000 000000 000000 000000 000000 | 80 3F -> "AAAA" x5 then
  // 10000000 00111111 (pad 00) -> 100000 000011 111100 -> "g" "D" "8" "=".
  EXPECT_EQ(encodeColor({0, 0, 0, 1}), "AAAAAAAAAAAAAAAAAAAAgD8=");
  // Red moves the 1.0f into bytes 1-4: 00 00 00 | 80 3F 00 -> "AAAA" "gD8A", then zeros,
  // and the alpha tail as above.
  EXPECT_EQ(encodeColor({1, 0, 0, 1}), "AAAAgD8AAAAAAAAAAAAAgD8=");
  expectSameBits(decodeColor("AAAAgD8AAAAAAAAAAAAAgD8="), {1, 0, 0, 1});
}

TEST(ColourCodec, RoundTripKeepsEveryBit) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Negative zero, the smallest denormal, infinities and NaN would not all survive a detour
  // through decimal text or clamping.
  const glm::vec4 colours[] = {
      {0.2f, 0.4f, 0.6f, 0.8f},
      {-0.0f, std::numeric_limits<float>::denorm_min(), 1e30f, -7.5f},
      {nan, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 0.0f},
  };
  for (const auto& c : colours) {
    std::string text = encodeColor(c);
    EXPECT_EQ(text.size(), 24u);  // 17 bytes -> 6 groups
    auto back = tryDecodeColor(text);
    ASSERT_TRUE(back.has_value()) << text;
    expectSameBits(*back, c);
  }
}

TEST(ColourCodec, UnreadableValuesAreTransparentBlack) {
  struct Case {
    const char* why;
    std::string text;
  };
  // The lengths matter as much as the alphabet: 13 or 16 bytes decode as base64 but cannot fill
  // the block, and a non-zero type byte is refused even at full length.
  const Case cases[] = {
      {"empty", ""},
      {"not base64", "not a colour!"},
      {"bad padding", "AAAAgD8AAAAAAAAAAAAAgD8"},
      {"three floats only (13 bytes)", "AAAAgD8AAIA/AACAPw=="},
      {"one byte short (16 bytes)", "AAAAgD8AAIA/AACAPwAAgA=="},
      {"type byte 1", "AQAAgD8AAIA/AACAPwAAgD8="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(tryDecodeColor(c.text).has_value());
    expectSameBits(decodeColor(c.text), {0, 0, 0, 0});
  }
}

TEST(ColourCodec, FloatsAfterTheFourthAreIgnored) {
  // 00 | 1.0 | 0.5 | 0.0 | 1.0 | 9.0
  expectSameBits(decodeColor("AAAAgD8AAAA/AAAAAAAAgD8AABBB"), {1, 0.5f, 0, 1});
}

}  // namespace
}  // namespace engine
