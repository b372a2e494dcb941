/*
 * Registers fallbacks for the settings the SDKs read: the config folder is worked out by
 * assetPath, the others are fixed values.
 */
#include "sdk/sdk_settings.h"

#include "engine/assets/asset_dir.h"
#include "engine/core/settings.h"
#include "sdk/packages/package_manager.h"

namespace sdk {

void registerSdkSettings(engine::Settings& settings) {
  settings.setDefault("sdk.configDir", engine::assetPath("sdk"));
  settings.setDefault(packages::kInstalledAppsKey, nlohmann::json::array());
  settings.setDefault(packages::kStorePageKey, packages::kDefaultStorePage);
}

}  // namespace sdk
