/*
 * Separates a radio response body into audio and in-band metadata, then turns a metadata block
 * into a title. The demuxer is a three-phase state machine whose counters persist between calls,
 * so input may be cut anywhere. Title parsing keeps no state and runs as a pipeline: find the
 * value, convert it to UTF-8, decode character references, then blank control characters and trim.
 * The stages depend on that order, since the later ones assume valid UTF-8. The interval from
 * parseIcyMetaInt uses 0 for "no metadata", which is also what makes the demuxer pass everything
 * through as audio.
 */
#include "engine/radio/icy_metadata.h"

#include <algorithm>
#include <cstdint>

namespace engine {

void IcyDemuxer::feed(std::string_view data, std::string& audio, std::vector<std::string>& blocks) {
  if (metaInt_ == 0) {
    audio.append(data);
    return;
  }
  // Every pass consumes at least one byte, so the loop ends: Audio is entered with metaInt_ left,
  // which is nonzero here, and Block with at least 16.
  while (!data.empty()) {
    switch (phase_) {
      case Phase::Audio: {
        size_t n = std::min(audioLeft_, data.size());
        audio.append(data.substr(0, n));
        data.remove_prefix(n);
        audioLeft_ -= n;
        // The phase changes even when the chunk is used up, so the length byte may be the first
        // byte of the next call.
        if (audioLeft_ == 0) phase_ = Phase::Length;
        break;
      }
      case Phase::Length: {
        // Going through unsigned char matters where char is signed: 0xFF must give 255 * 16 =
        // 4080, not a negative number turned into a huge size_t.
        blockLeft_ = static_cast<size_t>(static_cast<unsigned char>(data.front())) * 16;
        data.remove_prefix(1);
        if (blockLeft_ == 0) {
          // Servers send an empty block whenever nothing changed: nothing to report.
          phase_ = Phase::Audio;
          audioLeft_ = metaInt_;
        } else {
          block_.clear();
          phase_ = Phase::Block;
        }
        break;
      }
      case Phase::Block: {
        // With a length byte of 2 and 20 bytes at hand, 20 go into block_ and blockLeft_ stays at
        // 12 for the next call.
        size_t n = std::min(blockLeft_, data.size());
        block_.append(data.substr(0, n));
        data.remove_prefix(n);
        blockLeft_ -= n;
        if (blockLeft_ == 0) {
          blocks.push_back(std::move(block_));
          // A moved-from string has unspecified content, so it is emptied explicitly.
          block_.clear();
          phase_ = Phase::Audio;
          audioLeft_ = metaInt_;
        }
        break;
      }
    }
  }
}

size_t parseIcyMetaInt(std::string_view value, size_t maxValue) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() &&
         (value.back() == ' ' || value.back() == '\t' || value.back() == '\r' || value.back() == '\n')) {
    value.remove_suffix(1);
  }
  // Twelve digits stay below 10^12, so the sum below cannot overflow 64 bits. Leading zeros count
  // towards the limit.
  if (value.empty() || value.size() > 12) return 0;
  uint64_t n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  // The range is checked in 64 bits before narrowing, so a large value cannot wrap into range
  // where size_t is smaller.
  return (n >= 1 && n <= maxValue) ? static_cast<size_t>(n) : 0;
}

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the haystack is folded, so the needle must already be lower case.
size_t findIgnoreCase(std::string_view haystack, std::string_view needle) {
  if (needle.size() > haystack.size()) return std::string_view::npos;
  for (size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
    size_t j = 0;
    while (j < needle.size() && lower(haystack[i + j]) == needle[j]) ++j;
    if (j == needle.size()) return i;
  }
  return std::string_view::npos;
}

// Strict check: stray continuation bytes, cut-off sequences, overlong forms, surrogates and values
// past U+10FFFF all fail. Empty text passes.
bool validUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t extra;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // A lead byte with extra = 2 needs three bytes from i on; with only two left, 2 <= 2 rejects
    // it before s[i + k] could run past the end.
    if (s.size() - i <= extra) return false;
    for (size_t k = 1; k <= extra; ++k) {
      auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Smallest code point for each count of extra bytes. The overlong pair C0 AF decodes to 0x2F,
    // below 0x80, and is refused.
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// Expects a valid code point and checks nothing itself. U+0131 becomes C4 B1: 0x131 >> 6 is 4, and
// the low six bits are 0x31.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Windows-1254 at 0x80..0x9F (0 where the code page leaves a hole); above that it is
// Latin-1 but for six Turkish letters.
constexpr uint16_t kCp1254High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0,      0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0,      0x0178};

// A hole in the table yields 0, which is written as a NUL and later becomes a space in cleanTitle.
uint32_t eightBit(unsigned char c, IcyCharset charset) {
  if (charset == IcyCharset::Windows1254) {
    if (c >= 0x80 && c < 0xA0) return kCp1254High[c - 0x80];
    switch (c) {
      case 0xD0: return 0x011E;  // Ğ
      case 0xDD: return 0x0130;  // İ
      case 0xDE: return 0x015E;  // Ş
      case 0xF0: return 0x011F;  // ğ
      case 0xFD: return 0x0131;  // ı
      case 0xFE: return 0x015F;  // ş
      default: break;
    }
  }
  return c;
}

// Text as UTF-8: kept when it already is, else read byte by byte in `charset`.
std::string toUtf8(std::string_view raw, IcyCharset charset) {
  // All or nothing: a single invalid byte makes the whole text be read in `charset`, including any
  // sequences that were valid UTF-8.
  if (validUtf8(raw)) return std::string(raw);
  std::string out;
  out.reserve(raw.size() * 2);
  for (char ch : raw) appendUtf8(out, eightBit(static_cast<unsigned char>(ch), charset));
  return out;
}

struct NamedReference {
  std::string_view name;
  uint32_t cp;
};

// The markup ones and Latin-1's letters and signs that titles carry.
constexpr NamedReference kNamed[] = {
    {"amp", '&'},      {"lt", '<'},       {"gt", '>'},       {"quot", '"'},     {"apos", '\''},    {"nbsp", 0xA0},
    {"copy", 0xA9},    {"reg", 0xAE},     {"deg", 0xB0},     {"acute", 0xB4},   {"middot", 0xB7},  {"laquo", 0xAB},
    {"raquo", 0xBB},   {"szlig", 0xDF},   {"Agrave", 0xC0},  {"Aacute", 0xC1},  {"Acirc", 0xC2},   {"Atilde", 0xC3},
    {"Auml", 0xC4},    {"Aring", 0xC5},   {"AElig", 0xC6},   {"Ccedil", 0xC7},  {"Egrave", 0xC8},  {"Eacute", 0xC9},
    {"Ecirc", 0xCA},   {"Euml", 0xCB},    {"Igrave", 0xCC},  {"Iacute", 0xCD},  {"Icirc", 0xCE},   {"Iuml", 0xCF},
    {"Ntilde", 0xD1},  {"Ograve", 0xD2},  {"Oacute", 0xD3},  {"Ocirc", 0xD4},   {"Otilde", 0xD5},  {"Ouml", 0xD6},
    {"Oslash", 0xD8},  {"Ugrave", 0xD9},  {"Uacute", 0xDA},  {"Ucirc", 0xDB},   {"Uuml", 0xDC},    {"Yacute", 0xDD},
    {"agrave", 0xE0},  {"aacute", 0xE1},  {"acirc", 0xE2},   {"atilde", 0xE3},  {"auml", 0xE4},    {"aring", 0xE5},
    {"aelig", 0xE6},   {"ccedil", 0xE7},  {"egrave", 0xE8},  {"eacute", 0xE9},  {"ecirc", 0xEA},   {"euml", 0xEB},
    {"igrave", 0xEC},  {"iacute", 0xED},  {"icirc", 0xEE},   {"iuml", 0xEF},    {"ntilde", 0xF1},  {"ograve", 0xF2},
    {"oacute", 0xF3},  {"ocirc", 0xF4},   {"otilde", 0xF5},  {"ouml", 0xF6},    {"oslash", 0xF8},  {"ugrave", 0xF9},
    {"uacute", 0xFA},  {"ucirc", 0xFB},   {"uuml", 0xFC},    {"yacute", 0xFD},  {"yuml", 0xFF},    {"ndash", 0x2013},
    {"mdash", 0x2014}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"hellip", 0x2026},
    {"euro", 0x20AC},  {"trade", 0x2122},
};

// The reference at the start of `s` ("&...;"): its code point and length, or 0 length.
size_t readReference(std::string_view s, uint32_t& cp) {
  // `s` must start with '&'. A semicolon further off than index 12 belongs to ordinary text, not a
  // reference.
  const size_t semi = s.find(';', 1);
  if (semi == std::string_view::npos || semi > 12) return 0;
  std::string_view body = s.substr(1, semi - 1);
  if (body.size() >= 2 && body[0] == '#') {
    const bool hex = body[1] == 'x' || body[1] == 'X';
    std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8) return 0;
    uint32_t v = 0;
    for (char c : digits) {
      int d;
      if (c >= '0' && c <= '9') {
        d = c - '0';
      } else if (hex && c >= 'a' && c <= 'f') {
        d = c - 'a' + 10;
      } else if (hex && c >= 'A' && c <= 'F') {
        d = c - 'A' + 10;
      } else {
        return 0;
      }
      v = v * (hex ? 16u : 10u) + static_cast<uint32_t>(d);
      // Checking after each digit also keeps the next multiplication within 32 bits.
      if (v > 0x10FFFF) return 0;
    }
    // Surrogates have no UTF-8 form, so letting them through would break the output's validity.
    if (v == 0 || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    cp = v;
    // For "&#305;" semi is 5, so 6 characters are consumed and cp is 0x131.
    return semi + 1;
  }
  for (const auto& n : kNamed) {
    // The match is case-sensitive, as "Ouml" and "ouml" are different letters.
    if (n.name == body) {
      cp = n.cp;
      return semi + 1;
    }
  }
  return 0;
}

// Control characters (C0, DEL and C1) become spaces; then trim.
std::string cleanTitle(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      out.push_back(' ');
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      out.push_back(' ');  // U+0080..U+009F
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  size_t b = out.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  size_t e = out.find_last_not_of(' ');
  return out.substr(b, e - b + 1);
}

}  // namespace

std::string decodeCharacterReferences(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = 0;
    // A single pass that never rescans its output: "&amp;lt;" becomes "&lt;", not "<".
    const size_t n = text[i] == '&' ? readReference(text.substr(i), cp) : 0;
    if (n > 0) {
      appendUtf8(out, cp);
      i += n;
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

std::optional<std::string> parseStreamTitle(std::string_view block, IcyCharset charset) {
  constexpr std::string_view kKey = "streamtitle=";
  size_t at = findIgnoreCase(block, kKey);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = block.substr(at + kKey.size());
  // The text ends at the NUL padding.
  if (size_t nul = rest.find('\0'); nul != std::string_view::npos) rest = rest.substr(0, nul);

  std::string_view value;
  if (!rest.empty() && (rest.front() == '\'' || rest.front() == '"')) {
    const char quote = rest.front();
    rest.remove_prefix(1);
    // Not NUL-terminated, hence the explicit length 2 in the search. Needing both characters lets
    // an apostrophe inside the title pass.
    const char end[] = {quote, ';'};
    size_t stop = rest.find(std::string_view(end, 2));
    if (stop == std::string_view::npos) stop = rest.rfind(quote);
    value = rest.substr(0, stop);  // npos: up to the end
  } else {
    value = rest.substr(0, rest.find(';'));
  }
  // Cleaning comes last so that controls written as references, such as "&#10;", become spaces
  // too.
  return cleanTitle(decodeCharacterReferences(toUtf8(value, charset)));
}

}  // namespace engine
