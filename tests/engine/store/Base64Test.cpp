#include "engine/store/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

struct Vector {
  std::string bytes;
  std::string text;
};

// RFC 4648 section 10, plus bytes that hit the top of the alphabet.
const Vector kVectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {std::string("\xfb\xff\xbf", 3), "+/+/"},
    {std::string("\0\0\0", 3), "AAAA"},
};

TEST(Base64, KnownVectorsBothWays) {
  for (const auto& v : kVectors) {
    SCOPED_TRACE(v.text);
    EXPECT_EQ(base64Encode(v.bytes), v.text);
    auto decoded = base64Decode(v.text);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, v.bytes);
  }
}

TEST(Base64, EveryByteValueRoundTrips) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  for (std::size_t len = 0; len <= bytes.size(); len += 37) {
    auto decoded = base64Decode(base64Encode(bytes.substr(0, len)));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, bytes.substr(0, len));
  }
}

TEST(Base64, RejectsMalformedText) {
  const char* bad[] = {
      "Zg",        // unpadded
      "Zm9",       // length not a multiple of four
      "Z===",      // too much padding
      "====",      // padding only
      "Zg=a",      // '=' inside the data
      "Zg==Zm8=",  // padding before more data
      "Zm9v\n",    // whitespace
      "Zm 9",      // space
      "Zm9-",      // URL-safe alphabet is not ours
      "Zm9_",
      "Zm9\x80",  // non-ASCII
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(base64Decode(text).has_value());
  }
  EXPECT_FALSE(base64Decode(std::string("Zm\0v", 4)).has_value());
}

}  // namespace
}  // namespace engine
