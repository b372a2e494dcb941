#include "game/ads/AdsProvider.h"

#include <charconv>
#include <nlohmann/json.hpp>

// The readers of the remote identifier file: pure functions of the text, kept apart from
// the behaviour so the fuzz targets build them without the engine.
namespace game {

namespace {

// A member's value as text: texts as they are, numbers and booleans in their JSON
// spelling; anything else (or a missing member) is absent.
std::optional<std::string> member(const nlohmann::json& node, const char* key) {
  auto it = node.find(key);
  if (it == node.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number() || it->is_boolean()) return it->dump();
  return std::nullopt;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

AdsProvider::AdIdsData AdsProvider::parseIDs(const nlohmann::json& node) {
  AdIdsData d;
  if (!node.is_object()) return d;
  d.AdmobAOId = member(node, "AdmobAOId");
  d.AdmobBannerId = member(node, "AdmobBannerId");
  d.AdmobInterstitialId = member(node, "AdmobInterstitialId");
  d.AdmobNativeBannerId = member(node, "AdmobNativeBannerId");
  d.AdmobRVInt = member(node, "AdmobRVInt");
  d.AdmobRVId = member(node, "AdmobRVId");
  d.AdmobAppId = member(node, "AdmobAppId");
  d.AppLovinInterstitialId = member(node, "AppLovinInterstitialId");
  d.AppLovinRVId = member(node, "AppLovinRVId");
  d.ad_provider = member(node, "ad_provider");
  d.ad_miss_count = member(node, "ad_miss_count");
  d.AdsPercentage = member(node, "Ads_Percentage");
  d.DisableInhouse = member(node, "Disable_Inhouse_Ads");
  d.DisableAds = member(node, "Disable_Ads");
  d.AdmobAOIdStatic = member(node, "AdmobAOIdStatic");
  d.AdmobInterstitialIdStatic = member(node, "AdmobInterstitialIdStatic");
  return d;
}

std::optional<std::vector<AdsProvider::AdIdsData>> AdsProvider::ParseAdIdsFile(std::string_view text) {
  nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) return std::nullopt;
  auto it = root.find(KEY_ANDROID);
  if (it == root.end() || !it->is_array()) return std::nullopt;
  std::vector<AdIdsData> entries;
  for (const auto& element : *it)
    if (element.is_object()) entries.push_back(parseIDs(element));
  return entries;
}

int32_t AdsProvider::ParseMissCount(const std::optional<std::string>& text) {
  if (!text) return 0;
  std::string_view s = *text;
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (s.empty() || s.front() < '0' || s.front() > '9') return 0;
  }
  int32_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return 0;
  return v;
}

}  // namespace game
