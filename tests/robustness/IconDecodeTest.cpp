// Downloaded icons are outside input. These files were found by fuzz/image_decode.cpp.
// JPEGs that make the system's stb_image (2.27) read or write outside its tables:
//  - a Huffman table whose 16 code counts add up to more than 256 symbols (UBSan: "index
//    257 out of bounds for type 'stbi_uc[257]'"), plainly and behind the fill bytes stb
//    skips before the start marker;
//  - a scan that uses a Huffman table no DHT segment defined, so stb decodes with memory
//    it never initialised (UBSan: "index -1 out of bounds for type 'stbi_uc[257]'").
// And a PNG of a hundred bytes whose IDAT chunk declares some 2 GB: stb sizes its buffer
// from that before it looks for the bytes. They must all be turned away at the header
// check, before any decoding.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/promo/ImageDecode.h"

namespace {

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(std::string(KORVANTA_SOURCE_DIR) + "/" + path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(IconDecode, FilesThatMisleadTheDecoderAreNotImages) {
  for (const char* name :
       {"dht-overflow.jpg", "dht-overflow-fill-bytes.jpg", "undefined-huffman-table.jpg", "huge-idat-chunk.png"}) {
    SCOPED_TRACE(name);
    auto bytes = readFile(std::string("tests/robustness/data/") + name);
    ASSERT_FALSE(bytes.empty());
    EXPECT_FALSE(game::isDecodableImage(bytes.data(), bytes.size()));
    EXPECT_EQ(game::decodeImage(bytes.data(), bytes.size()), nullptr);
  }
}

// The checks must not cost real pictures: JPEGs and PNGs of several kinds still decode.
TEST(IconDecode, WellFormedPicturesStillDecode) {
  for (const char* name : {"baseline.jpg", "progressive.jpg", "grey.jpg", "rgb.png", "rgba.png", "palette.png",
                           "deep.png", "interlaced.png"}) {
    SCOPED_TRACE(name);
    auto bytes = readFile(std::string("fuzz/corpus/image_decode/") + name);
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(game::isDecodableImage(bytes.data(), bytes.size()));
    auto image = game::decodeImage(bytes.data(), bytes.size());
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->empty());
  }
}

}  // namespace
