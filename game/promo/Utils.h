#pragma once
// Paths of the cross promotion's cache files in the per-app data folder, and loading the
// cached icons. Paths are only ever built from a window kind and a checked app Id, so
// nothing from the descriptor can point outside the folder.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/image.h"
#include "game/promo/InHouse.h"
#include "game/promo/PromoSprite.h"

namespace game {

class Utils {
 public:
  // The Id rule: one or more ASCII letters, digits, '_' or '.'.
  static bool IsValidAppId(std::string_view id);

  // "" when folder is empty (no data folder: nothing is cached).
  static std::string GetSettingsFilePath(const std::string& folder, InHouse kind);
  // One icon file per app, shared by every window: kSharedImagePrefix, the id, ".png".
  // "" also when the id breaks the Id rule.
  static constexpr const char* kSharedImagePrefix = "PromoImage";
  static std::string GetImagePath(const std::string& folder, std::string_view id);
  static bool ConfigFileExists(const std::string& folder, InHouse kind);

  // Null when the file is missing or is not a PNG or JPEG we can decode.
  static std::shared_ptr<engine::Image> LoadPNG(const std::string& path);
  static std::optional<PromoSprite> SpriteFromTex2d(const std::shared_ptr<const engine::Image>& texture);
  static std::optional<PromoSprite> GetSprite(const std::string& path);
  static std::optional<PromoSprite> GetPromoSprite(const std::string& folder, std::string_view id);

  // Writes the whole file; false on any failure.
  static bool WriteFile(const std::string& path, std::string_view bytes);
};

}  // namespace game
