#include "game/promo/CrossPromoController.h"

#include <nlohmann/json.hpp>

#include "game/promo/PromoCache.h"
#include "game/promo/Utils.h"

// The descriptor reader: a pure function of the text, kept apart from the behaviour so the
// fuzz target builds it without the engine.
namespace game {

namespace {
std::string textMember(const nlohmann::json& node, const char* key) {
  auto it = node.find(key);
  return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

AppItem CrossPromoController::parseItem(const nlohmann::json& node) {
  AppItem item;
  if (!node.is_object()) return item;
  item.AppTitle = textMember(node, "AppTitle");
  item.IconUrl = textMember(node, "IconUrl");
  item.Id = textMember(node, "Id");
  return item;
}

CrossPromoDescriptor CrossPromoController::ParseResponse(std::string_view json) {
  CrossPromoDescriptor d;
  nlohmann::json root = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) return d;
  auto it = root.find(std::string(KEY_APPLIST) + KEY_ANDROID);
  if (it == root.end() || !it->is_array()) return d;
  for (const auto& node : *it) {
    // A window shows one app at a time: a few are plenty, and each costs a download.
    if (d.Items.size() >= PromoCache::kMaxApps) break;
    AppItem item = parseItem(node);
    if (Utils::IsValidAppId(item.Id)) d.Items.push_back(std::move(item));
  }
  d.AppsCount = static_cast<int32_t>(d.Items.size());
  return d;
}

}  // namespace game
