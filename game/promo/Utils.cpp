/*
 * Turns a window kind or an app id into a cache path, and a cached icon file into a sprite. The
 * empty path is the shared failure value: join gives it for an empty folder, GetImagePath also for
 * a bad id, and the file functions answer it with false or null before they touch the disk.
 * GetPromoSprite runs the whole chain from path to decoded image to sprite, so a failure along the
 * way comes out as an empty optional.
 */
#include "game/promo/Utils.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/text_file.h"
#include "engine/image/image_decode.h"
#include "game/promo/PromoCache.h"

namespace game {

namespace {
// Cached icons are written by us, capped by the download limit; anything larger is not ours.
constexpr size_t kMaxIconFileBytes = PromoCache::kMaxIconBytes;

std::string join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return "";
  return (std::filesystem::path(folder) / name).string();
}
}  // namespace

bool Utils::IsValidAppId(std::string_view id) {
  if (id.empty()) return false;
  for (char c : id) {
    // A slash or backslash fails here, so an id cannot add a directory. The id ".." passes but is
    // harmless behind the prefix: it becomes "PromoImage...png".
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

std::string Utils::GetSettingsFilePath(const std::string& folder, InHouse kind) {
  return join(folder, std::string(InHouseName(kind)) + "_MoreApps.json");
}

std::string Utils::GetImagePath(const std::string& folder, std::string_view id) {
  if (!IsValidAppId(id)) return "";
  return join(folder, kSharedImagePrefix + std::string(id) + ".png");
}

bool Utils::ConfigFileExists(const std::string& folder, InHouse kind) {
  std::string path = GetSettingsFilePath(folder, kind);
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool Utils::WriteFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return false;
  std::error_code ec;
  // The error code is dropped on purpose: if the folder could not be made, opening the file below
  // fails and reports it.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails late, on a full disk for example, is seen by
  // the check that follows.
  out.close();
  return static_cast<bool>(out);
}

std::shared_ptr<engine::Image> Utils::LoadPNG(const std::string& path) {
  if (path.empty()) return nullptr;
  auto bytes = engine::readTextFile(path, kMaxIconFileBytes);
  if (!bytes) return nullptr;
  return engine::decodeImage(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
}

std::optional<PromoSprite> Utils::SpriteFromTex2d(const std::shared_ptr<const engine::Image>& texture) {
  if (!texture || texture->empty()) return std::nullopt;
  PromoSprite sprite;
  sprite.texture = std::make_shared<const engine::Image>(*texture);
  return sprite;
}

std::optional<PromoSprite> Utils::GetSprite(const std::string& path) { return SpriteFromTex2d(LoadPNG(path)); }

std::optional<PromoSprite> Utils::GetPromoSprite(const std::string& folder, std::string_view id) {
  return GetSprite(GetImagePath(folder, id));
}

}  // namespace game
