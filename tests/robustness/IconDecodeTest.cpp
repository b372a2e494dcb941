// Downloaded icons are outside input. These files were found by fuzz/image_decode.cpp.
// JPEGs that make the system's stb_image (2.27) read or write outside its tables:
//  - a Huffman table whose 16 code counts add up to more than 256 symbols (UBSan: "index
//    257 out of bounds for type 'stbi_uc[257]'"), plainly and behind the fill bytes stb
//    skips before the start marker;
//  - a scan that uses a Huffman table no DHT segment defined, so stb decodes with memory
//    it never initialised (UBSan: "index -1 out of bounds for type 'stbi_uc[257]'").
// And a PNG of a hundred bytes whose IDAT chunk declares some 2 GB: stb sizes its buffer
// from that before it looks for the bytes. They must all be turned away at the header
// check, before any decoding. Built here: a PNG whose data inflates far past its rows (a
// decompression bomb) and a palette PNG that uses entries its palette never gave.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/image/image_decode.h"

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
    EXPECT_FALSE(engine::isDecodableImage(bytes.data(), bytes.size()));
    EXPECT_EQ(engine::decodeImage(bytes.data(), bytes.size()), nullptr);
  }
}

// The checks must not cost real pictures: JPEGs and PNGs of several kinds still decode.
TEST(IconDecode, WellFormedPicturesStillDecode) {
  for (const char* name : {"baseline.jpg", "progressive.jpg", "grey.jpg", "rgb.png", "rgba.png", "palette.png",
                           "deep.png", "interlaced.png"}) {
    SCOPED_TRACE(name);
    auto bytes = readFile(std::string("fuzz/corpus/image_decode/") + name);
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(engine::isDecodableImage(bytes.data(), bytes.size()));
    auto image = engine::decodeImage(bytes.data(), bytes.size());
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->empty());
  }
}

// PNG writing by hand, so the tests can build files no encoder would.
void be32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

uint32_t crc(const uint8_t* d, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= d[i];
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

void chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& body) {
  be32(png, static_cast<uint32_t>(body.size()));
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), body.begin(), body.end());
  be32(png, crc(png.data() + start, png.size() - start));
}

std::vector<uint8_t> png(int w, int h, uint8_t colourType, const std::vector<uint8_t>& zlib,
                         const std::vector<uint8_t>& palette = {}) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> ihdr;
  be32(ihdr, static_cast<uint32_t>(w));
  be32(ihdr, static_cast<uint32_t>(h));
  ihdr.insert(ihdr.end(), {8, colourType, 0, 0, 0});
  chunk(out, "IHDR", ihdr);
  if (!palette.empty()) chunk(out, "PLTE", palette);
  chunk(out, "IDAT", zlib);
  chunk(out, "IEND", {});
  return out;
}

uint32_t adler(const std::vector<uint8_t>& d) {
  uint32_t a = 1, b = 0;
  for (uint8_t x : d) {
    a = (a + x) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

// Raw bytes in one stored deflate block.
std::vector<uint8_t> zlibStored(const std::vector<uint8_t>& raw) {
  const auto n = static_cast<uint16_t>(raw.size());
  // Header and block sized up front and filled in place: GCC 12 at -O3 takes inserting
  // a range into a vector that has to grow for it for a copy out of bounds
  // (-Warray-bounds, -Wstringop-overflow), though the code is fine.
  std::vector<uint8_t> z = {0x78,
                            0x01,
                            0x01,
                            static_cast<uint8_t>(n),
                            static_cast<uint8_t>(n >> 8),
                            static_cast<uint8_t>(~n),
                            static_cast<uint8_t>(~n >> 8)};
  const size_t header = z.size();
  z.resize(header + raw.size());
  std::copy(raw.begin(), raw.end(), z.begin() + static_cast<std::ptrdiff_t>(header));
  be32(z, adler(raw));
  return z;
}

// One zero byte and then `copies` repeats of "the last 258 bytes again": 13 bits of
// fixed-code deflate for every 258 bytes of output.
std::vector<uint8_t> zlibBomb(int copies) {
  std::vector<uint8_t> z = {0x78, 0x01};
  uint32_t acc = 0;
  int bits = 0;
  auto put = [&](uint32_t v, int n) {  // n bits, least significant first
    acc |= v << bits;
    bits += n;
    while (bits >= 8) {
      z.push_back(static_cast<uint8_t>(acc));
      acc >>= 8;
      bits -= 8;
    }
  };
  auto code = [&](uint32_t c, int n) {  // a Huffman code goes in most significant bit first
    for (int i = n - 1; i >= 0; --i) put((c >> i) & 1, 1);
  };
  put(1, 1);      // last block
  put(1, 2);      // fixed codes
  code(0x30, 8);  // literal 0
  for (int i = 0; i < copies; ++i) {
    code(0xC5, 8);  // length 258
    code(0, 5);     // distance 1
  }
  code(0, 7);  // end of block
  if (bits) put(0, 8 - bits);
  const uint64_t total = 1 + 258ull * static_cast<uint64_t>(copies);
  be32(z, static_cast<uint32_t>(((total % 65521) << 16) | 1));  // adler of that many zeros
  return z;
}

TEST(IconDecode, DataThatInflatesFarPastTheRowsIsRefused) {
  // 16x16 grey needs 272 bytes of rows; this gives some 10 MB from 65 kB of file.
  auto bomb = png(16, 16, 0, zlibBomb(40000));
  ASSERT_LT(bomb.size(), 70000u);
  EXPECT_EQ(engine::decodeImage(bomb.data(), bomb.size()), nullptr);
  // The same picture with honest data decodes.
  auto honest = png(16, 16, 0, zlibStored(std::vector<uint8_t>(16 * 17, 0)));
  auto image = engine::decodeImage(honest.data(), honest.size());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 16);
}

// Leaves freed memory full of one byte, so a decoder reading memory it never wrote shows it.
void dirtyTheHeap(uint8_t fill) {
  std::vector<void*> blocks;
  for (size_t size : {size_t{1} << 16, size_t{1} << 20, size_t{4} << 20}) {
    void* p = std::malloc(size);
    std::memset(p, fill, size);
    blocks.push_back(p);
  }
  for (void* p : blocks) std::free(p);
}

// A broken JPEG (found by fuzz/image_decode.cpp) that stb_image decodes without writing
// every row: the same file must still give the same picture every time.
TEST(IconDecode, ABrokenJpegDecodesTheSameEveryTime) {
  auto bytes = readFile("tests/robustness/data/unwritten-rows.jpg");
  ASSERT_FALSE(bytes.empty());
  dirtyTheHeap(0xAB);
  auto first = engine::decodeImage(bytes.data(), bytes.size());
  ASSERT_NE(first, nullptr);
  first = std::make_shared<engine::Image>(*first);
  dirtyTheHeap(0x55);
  auto second = engine::decodeImage(bytes.data(), bytes.size());
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(first->rgba == second->rgba);
}

TEST(IconDecode, PaletteEntriesTheFileNeverGaveAreBlack) {
  // Four pixels using indices 0..3 of a palette with only entry 0 (pure red).
  auto file = png(4, 1, 3, zlibStored({0, 0, 1, 2, 3}), {255, 0, 0});
  auto image = engine::decodeImage(file.data(), file.size());
  ASSERT_NE(image, nullptr);
  const std::vector<uint8_t> want = {255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  EXPECT_EQ(std::vector<uint8_t>(image->rgba.begin(), image->rgba.end()), want);
}

}  // namespace
