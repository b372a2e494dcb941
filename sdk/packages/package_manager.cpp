/*
 * Answers whether a package is installed from a list in the engine's settings, and builds and
 * opens its store page from a configurable address pattern.
 */
#include "sdk/packages/package_manager.h"

#include "engine/core/engine.h"

namespace sdk::packages {

bool isInstalled(engine::Engine& engine, std::string_view packageId) noexcept {
  // Because the function is noexcept, an exception escaping it would end the program; a failed
  // lookup therefore counts as not installed.
  try {
    if (packageId.empty()) return false;
    const auto& apps = engine.settings().raw(kInstalledAppsKey);
    if (!apps.is_array()) return false;
    for (const auto& app : apps)
      if (app.is_string() && app.get_ref<const std::string&>() == packageId) return true;
  } catch (...) {}
  return false;
}

std::string urlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Bytes are taken as unsigned so that c >> 4 stays within 0 to 15. A slash, 0x2F, gives digits 2
  // and 15, written %2F.
  for (unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string storePageUrl(engine::Engine& engine, std::string_view packageId) {
  std::string url = engine.settings().text(kStorePageKey, kDefaultStorePage);
  const std::string id = urlEncode(packageId);
  // The first {id} is replaced, or the id is appended when there is none: for "a b", both
  // "page/{id}" and "page/" give "page/a%20b".
  if (auto at = url.find("{id}"); at != std::string::npos)
    url.replace(at, 4, id);
  else
    url += id;
  return url;
}

void openStorePage(engine::Engine& engine, std::string_view packageId) {
  engine.device().openLink(storePageUrl(engine, packageId));
}

}  // namespace sdk::packages
