// libFuzzer target for the ICY metadata demuxer and StreamTitle parser: any bytes, in
// any chunking, must neither crash nor read out of bounds, and every title must come
// out as printable UTF-8. Kept out of the test program (not a .cpp); run_fuzz.sh builds it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/radio/icy_metadata.h"

namespace {

bool printableUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7f) return false;
    size_t n = c < 0x80 ? 0 : (c & 0xe0) == 0xc0 ? 1 : (c & 0xf0) == 0xe0 ? 2 : (c & 0xf8) == 0xf0 ? 3 : 4;
    if (n == 4 || i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return false;
    }
    i += n + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Two leading bytes pick the block spacing and the chunk size; the rest is the body.
  const size_t metaInt = data[0] % 4 == 0 ? 0 : 1 + data[0] / 4;
  const size_t chunk = 1 + data[1];
  std::string_view body(reinterpret_cast<const char*>(data + 2), size - 2);

  engine::parseIcyMetaInt(body.substr(0, 16));
  if (auto title = engine::parseStreamTitle(body); title && !printableUtf8(*title)) std::abort();

  engine::IcyDemuxer demux(metaInt);
  std::string audio;
  std::vector<std::string> blocks;
  size_t blockBytes = 0;
  for (size_t at = 0; at < body.size(); at += chunk) {
    blocks.clear();
    demux.feed(body.substr(at, chunk), audio, blocks);
    for (const auto& block : blocks) {
      if (block.empty() || block.size() > engine::kMaxIcyBlock || block.size() % 16 != 0) std::abort();
      blockBytes += block.size() + 1;
      if (auto title = engine::parseStreamTitle(block); title && !printableUtf8(*title)) std::abort();
    }
  }
  // Nothing is invented or lost beyond what a half-read block may hold back.
  if (audio.size() + blockBytes > body.size()) std::abort();
  return 0;
}
