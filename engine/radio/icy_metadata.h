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

// How a station's titles are written when they are not UTF-8: most stations send
// Latin-1, Turkish ones Windows-1254 (Latin-1 with Ğ, İ, Ş, ğ, ı, ş in the places of Ð, Ý,
// Þ, ð, ý, þ, and typographic marks at 0x80..0x9F).
enum class IcyCharset { Latin1, Windows1254 };

// The StreamTitle of one metadata block: nullopt when the block has none, else the
// title (possibly empty). Titles may hold apostrophes ("Guns N' Roses"): the value
// ends at the first "';", else at the last quote, else at the block's end. Bytes that
// are not valid UTF-8 are read in `charset`; then character references are decoded, as
// Icecast writes every character outside Latin-1 ("Y&#305;lmaz" is "Yılmaz"): decimal
// and hex numeric ones and the common named ones (&amp; &lt; &gt; &quot; &apos; &nbsp;
// and Latin-1's letters such as &Ouml;); a reference that names nothing stays as it is.
// Control characters become spaces and the result is trimmed, so the text is always
// valid UTF-8 fit for the dashboard.
std::optional<std::string> parseStreamTitle(std::string_view block, IcyCharset charset = IcyCharset::Latin1);

// `text` (valid UTF-8) with its character references decoded as above.
std::string decodeCharacterReferences(std::string_view text);

}  // namespace engine
