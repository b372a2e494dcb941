#include "engine/image/image_decode.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/text_file.h"

namespace engine {
namespace {
// The decoder grows its inflate buffer as long as the compressed data asks, so a small
// file could expand to gigabytes. Every allocation it makes goes through these, against a
// cap worked out from the image's own header before decoding starts.
thread_local size_t tDecodeCap = 0;  // 0: no decode running, nothing allowed

// Zeroed, because on some broken JPEGs the decoder leaves parts of its buffers unwritten
// and the pixels would show whatever the memory held before.
void* boundedMalloc(size_t n) { return n <= tDecodeCap ? std::calloc(1, n) : nullptr; }
void* boundedRealloc(void* p, size_t n) { return n <= tDecodeCap ? std::realloc(p, n) : nullptr; }
}  // namespace
}  // namespace engine

// The decoder's functions stay private to this file, so no other user of the library in
// the program can clash with it.
#define STBI_MALLOC(sz) engine::boundedMalloc(sz)
#define STBI_REALLOC(p, newsz) engine::boundedRealloc(p, newsz)
#define STBI_FREE(p) std::free(p)
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace engine {

namespace {
uint32_t be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Every PNG chunk must fit in the file: the decoder sizes buffers from declared lengths.
bool pngChunksFit(const uint8_t* d, size_t n) {
  size_t at = 8;
  while (at + 12 <= n) {
    const uint32_t len = be32(d + at);
    if (len > n - at - 12) return false;
    if (std::memcmp(d + at + 4, "IEND", 4) == 0) return true;
    at += 12 + len;
  }
  return false;
}

// The JPEG's Huffman tables hold at most 256 symbols each, and every scan uses only tables
// that were defined before it; the decoder trusts both.
bool jpegTablesSound(const uint8_t* d, size_t n) {
  bool defined[2][4] = {};
  bool progressive = false;
  size_t at = 2;
  while (at < n) {
    if (d[at] != 0xFF) return false;
    while (at < n && d[at] == 0xFF) ++at;  // fill bytes
    if (at >= n) return false;
    const uint8_t marker = d[at++];
    if (marker == 0xD9) return true;                                     // end of image
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (at + 2 > n) return false;
    const size_t len = (size_t{d[at]} << 8) | d[at + 1];
    if (len < 2 || at + len > n) return false;
    const uint8_t* seg = d + at + 2;
    const size_t segLen = len - 2;
    if (marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE) progressive = true;
    if (marker == 0xC4) {  // Huffman tables
      size_t k = 0;
      while (k < segLen) {
        if (k + 17 > segLen) return false;
        const int cls = seg[k] >> 4, id = seg[k] & 15;
        if (cls > 1 || id > 3) return false;
        size_t count = 0;
        for (int i = 1; i <= 16; ++i) count += seg[k + i];
        if (count > 256 || k + 17 + count > segLen) return false;
        defined[cls][id] = true;
        k += 17 + count;
      }
    }
    at += len;
    if (marker == 0xDA) {  // start of scan: check its tables, then skip the coded data
      if (segLen < 1) return false;
      const size_t comps = seg[0];
      if (segLen < 1 + 2 * comps + 3) return false;
      const uint8_t ss = seg[1 + 2 * comps];
      const bool usesDc = !progressive || ss == 0;
      const bool usesAc = !progressive || ss > 0;
      for (size_t c = 0; c < comps; ++c) {
        const int td = seg[2 + 2 * c] >> 4, ta = seg[2 + 2 * c] & 15;
        if ((usesDc && (td > 3 || !defined[0][td])) || (usesAc && (ta > 3 || !defined[1][ta]))) return false;
      }
      while (at + 1 < n && !(d[at] == 0xFF && d[at + 1] != 0x00 && (d[at + 1] < 0xD0 || d[at + 1] > 0xD7))) ++at;
      if (at + 1 >= n) return true;  // data runs to the end: the decoder stops there
    }
  }
  return true;
}

uint32_t crc32(const uint8_t* d, size_t n) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = table[(c ^ d[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void putBe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// A palette image may use indices past the end of its palette; the decoder would read
// those entries from memory it never filled, so the icon would show whatever was there.
// Such files get a copy whose palettes are padded to 256 entries of black. Empty when the
// file needs no change. Call only on files whose chunks fit (pngChunksFit).
std::vector<uint8_t> padShortPalettes(const uint8_t* d, size_t n) {
  std::vector<uint8_t> out;
  size_t at = 8, copied = 0;
  while (at + 12 <= n) {
    const uint32_t len = be32(d + at);
    const bool last = std::memcmp(d + at + 4, "IEND", 4) == 0;
    if (std::memcmp(d + at + 4, "PLTE", 4) == 0 && len > 0 && len < 768 && len % 3 == 0) {
      if (out.empty()) out.reserve(n + 768);
      out.insert(out.end(), d + copied, d + at);
      putBe32(out, 768);
      const size_t body = out.size();
      out.insert(out.end(), d + at + 4, d + at + 8 + len);
      out.resize(body + 4 + 768, 0);
      putBe32(out, crc32(out.data() + body, 4 + 768));
      copied = at + 12 + len;
    }
    if (last) break;
    at += 12 + len;
  }
  if (!out.empty()) out.insert(out.end(), d + copied, d + n);
  return out;
}

// The most any single allocation of one decode may take: the inflated rows (twice the
// guess the decoder starts from, for interlaced files), the pixels at 16 bits per channel,
// or the compressed data gathered from the file, whichever is largest.
size_t decodeCap(int w, int h, size_t fileSize) {
  const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
  const size_t rows = pixels * 8 + static_cast<size_t>(h) * 8;  // up to 4 channels of 16 bits
  const size_t mcuPadded = static_cast<size_t>(w + 64) * static_cast<size_t>(h + 64) * 8;
  return std::max({2 * rows, mcuPadded, 2 * fileSize}) + (size_t{1} << 16);
}

bool structureSound(const uint8_t* d, size_t n) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (n >= 8 && std::memcmp(d, kPng, 8) == 0) return pngChunksFit(d, n);
  if (n >= 2 && d[0] == 0xFF && d[1] == 0xD8) return jpegTablesSound(d, n);
  return false;
}

bool headerOk(const uint8_t* data, size_t size, int& w, int& h) {
  if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) return false;
  if (!structureSound(data, size)) return false;
  int comp = 0;
  tDecodeCap = size_t{1} << 20;  // reading the header needs only the decoder's own state
  const bool known = stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &comp) != 0;
  tDecodeCap = 0;
  if (!known) return false;
  return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide;
}
}  // namespace

bool isDecodableImage(const uint8_t* data, size_t size) {
  int w = 0, h = 0;
  return headerOk(data, size, w, h);
}

std::shared_ptr<Image> decodeImage(const uint8_t* data, size_t size) {
  int w = 0, h = 0;
  if (!headerOk(data, size, w, h)) return nullptr;
  std::vector<uint8_t> padded;
  if (size >= 8 && data[0] == 0x89) padded = padShortPalettes(data, size);
  if (!padded.empty()) {
    if (padded.size() > static_cast<size_t>(INT_MAX)) return nullptr;
    data = padded.data();
    size = padded.size();
  }
  int comp = 0;
  tDecodeCap = decodeCap(w, h, size);
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &comp, 4);
  tDecodeCap = 0;
  if (!pixels) return nullptr;
  auto image = std::make_shared<Image>(w, h);
  std::memcpy(image->rgba.data(), pixels, Image::byteCount(w, h));
  stbi_image_free(pixels);
  return image;
}

std::shared_ptr<Image> loadImageFile(const std::string& path) {
  // A file past what the largest picture we accept could take is not one of ours.
  constexpr size_t kMaxFileBytes = size_t{kMaxImageSide} * kMaxImageSide * 4 + (size_t{1} << 20);
  const auto bytes = readTextFile(path, kMaxFileBytes);
  if (!bytes) return nullptr;
  return decodeImage(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
}

}  // namespace engine
