// The radio's ICY metadata readers on untrusted stream bytes: the demuxer that splits a
// response body into audio and metadata blocks, the StreamTitle reader and the
// "icy-metaint" header reader. Besides "no crash, no sanitizer report" it checks that
// chunking does not change what comes out, that the demuxer never invents bytes, and
// that every title is trimmed, valid UTF-8 without control characters.
//
// Input: byte 0-1 pick the metadata interval (0 = none), byte 2 seeds the chunk sizes,
// the rest is the body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/radio/icy_metadata.h"

namespace {

bool validUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
    if (extra == 9 || s.size() - i <= extra) return extra == 0;
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k) {
      auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

void checkTitle(std::string_view block) {
  auto title = engine::parseStreamTitle(block);
  if (!title) return;
  if (!validUtf8(*title)) std::abort();
  for (char ch : *title) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) std::abort();
  }
  if (!title->empty() && (title->front() == ' ' || title->back() == ' ')) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  size_t metaInt = (static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8) % 4097;
  uint32_t seed = data[2];
  std::string_view body(reinterpret_cast<const char*>(data) + 3, size - 3);

  std::string whole;
  std::vector<std::string> wholeBlocks;
  engine::IcyDemuxer(metaInt).feed(body, whole, wholeBlocks);

  // The same body in pieces of 0 to 63 bytes.
  engine::IcyDemuxer pieces(metaInt);
  std::string audio;
  std::vector<std::string> blocks;
  for (size_t at = 0; at < body.size();) {
    seed = seed * 1103515245u + 12345u;
    size_t n = std::min<size_t>((seed >> 16) % 64, body.size() - at);
    pieces.feed(body.substr(at, n), audio, blocks);
    at += n;
  }
  if (audio != whole || blocks != wholeBlocks) std::abort();

  size_t total = audio.size();
  for (const std::string& b : blocks) {
    if (b.empty() || b.size() % 16 != 0 || b.size() > engine::kMaxIcyBlock) std::abort();
    total += b.size() + 1;  // and its length byte
    checkTitle(b);
  }
  if (total > body.size()) std::abort();
  if (metaInt == 0 && audio != body) std::abort();

  checkTitle(body.substr(0, engine::kMaxIcyBlock));

  std::string_view header = body.substr(0, 24);
  size_t n = engine::parseIcyMetaInt(header);
  if (n > (1u << 20)) std::abort();
  if (engine::parseIcyMetaInt(header, 1000) > 1000) std::abort();
  return 0;
}
