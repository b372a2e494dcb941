#include "engine/radio/icy_metadata.h"

#include <algorithm>
#include <cstdint>

namespace engine {

void IcyDemuxer::feed(std::string_view data, std::string& audio, std::vector<std::string>& blocks) {
  if (metaInt_ == 0) {
    audio.append(data);
    return;
  }
  while (!data.empty()) {
    switch (phase_) {
      case Phase::Audio: {
        size_t n = std::min(audioLeft_, data.size());
        audio.append(data.substr(0, n));
        data.remove_prefix(n);
        audioLeft_ -= n;
        if (audioLeft_ == 0) phase_ = Phase::Length;
        break;
      }
      case Phase::Length: {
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
        size_t n = std::min(blockLeft_, data.size());
        block_.append(data.substr(0, n));
        data.remove_prefix(n);
        blockLeft_ -= n;
        if (blockLeft_ == 0) {
          blocks.push_back(std::move(block_));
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
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r' ||
                            value.back() == '\n')) {
    value.remove_suffix(1);
  }
  if (value.empty() || value.size() > 12) return 0;
  uint64_t n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  return (n >= 1 && n <= maxValue) ? static_cast<size_t>(n) : 0;
}

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

size_t findIgnoreCase(std::string_view haystack, std::string_view needle) {
  if (needle.size() > haystack.size()) return std::string_view::npos;
  for (size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
    size_t j = 0;
    while (j < needle.size() && lower(haystack[i + j]) == needle[j]) ++j;
    if (j == needle.size()) return i;
  }
  return std::string_view::npos;
}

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
    if (s.size() - i <= extra) return false;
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

// Control characters (C0, DEL, and C1 when reading Latin-1) become spaces; then trim.
std::string cleanTitle(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  if (validUtf8(raw)) {
    for (char ch : raw) {
      auto c = static_cast<unsigned char>(ch);
      out.push_back((c < 0x20 || c == 0x7F) ? ' ' : ch);
    }
  } else {
    for (char ch : raw) {
      auto c = static_cast<unsigned char>(ch);
      if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
        out.push_back(' ');
      } else if (c < 0x80) {
        out.push_back(ch);
      } else {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
      }
    }
  }
  size_t b = out.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  size_t e = out.find_last_not_of(' ');
  return out.substr(b, e - b + 1);
}

}  // namespace

std::optional<std::string> parseStreamTitle(std::string_view block) {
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
    const char end[] = {quote, ';'};
    size_t stop = rest.find(std::string_view(end, 2));
    if (stop == std::string_view::npos) stop = rest.rfind(quote);
    value = rest.substr(0, stop);  // npos: up to the end
  } else {
    value = rest.substr(0, rest.find(';'));
  }
  return cleanTitle(value);
}

}  // namespace engine
