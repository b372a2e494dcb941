#pragma once
// ICY (Shoutcast / Icecast) in-band metadata. A server that got "Icy-MetaData: 1" and
// answered "icy-metaint: N" puts a metadata block after every N audio bytes: one
// length byte L, then L * 16 bytes of text such as "StreamTitle='Artist - Song';"
// padded with NULs. Everything here works on untrusted bytes in any chunking and
// never reads outside what it was given. No dependencies, so the fuzzer builds it alone.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Largest metadata block a length byte can announce (255 * 16).
inline constexpr size_t kMaxIcyBlock = 255 * 16;

// Splits a response body into audio bytes and metadata blocks. State carries over
// between feed() calls, so a block (or its length byte) may straddle chunks.
class IcyDemuxer {
 public:
  // metaInt 0: the body is all audio.
  explicit IcyDemuxer(size_t metaInt = 0) : metaInt_(metaInt), audioLeft_(metaInt) {}

  // Appends the audio part of `data` to `audio` and each completed non-empty metadata
  // block (NUL padding included) to `blocks`; zero-length blocks are skipped.
  void feed(std::string_view data, std::string& audio, std::vector<std::string>& blocks);

  size_t metaInt() const { return metaInt_; }

 private:
  enum class Phase { Audio, Length, Block };
  size_t metaInt_;
  Phase phase_ = Phase::Audio;
  size_t audioLeft_;
  size_t blockLeft_ = 0;
  std::string block_;
};

// "icy-metaint" header value: a plain decimal in 1..maxValue, else 0 (no metadata).
size_t parseIcyMetaInt(std::string_view value, size_t maxValue = 1u << 20);

// The StreamTitle of one metadata block: nullopt when the block has none, else the
// title (possibly empty). Titles may hold apostrophes ("Guns N' Roses"): the value
// ends at the first "';", else at the last quote, else at the block's end. Control
// characters become spaces, the result is trimmed, and bytes that are not valid UTF-8
// are read as Latin-1 (many stations send that), so the text is always valid UTF-8.
std::optional<std::string> parseStreamTitle(std::string_view block);

}  // namespace engine
