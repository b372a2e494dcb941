// The remote ad-identifier file reader: any text either gives entries or nothing, and a
// miss count other than 0 only ever comes from a whole number.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/ads/AdsProvider.h"

namespace {
bool wholeNumberText(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

void checkCount(const std::optional<std::string>& text) {
  int32_t count = game::AdsProvider::ParseMissCount(text);
  if (count != 0 && !(text && wholeNumberText(*text))) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto entries = game::AdsProvider::ParseAdIdsFile(text);
  if (entries)
    for (const auto& e : *entries) checkCount(e.ad_miss_count);
  checkCount(std::string(text.substr(0, 24)));
  return 0;
}
