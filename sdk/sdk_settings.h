#pragma once
// Built-in values of the settings the stand-in SDKs read, for the game's list of
// defaults (a runner's --settings file overrides any of them):
//   "sdk.configDir"         folder of mobileads.json, maxads.json, consent.json
//                           (default: the game's assets/sdk; "" uses built-in values)
//   "sdk.mobileads", "sdk.maxads", "sdk.consent"
//                           objects merged over those files (not registered: absent)
//   "device.installedApps"  JSON array of the package ids installed on the device
//   "device.storePageUrl"   store-page address for a package id
namespace engine {
class Settings;
}

namespace sdk {

void registerSdkSettings(engine::Settings& settings);

}  // namespace sdk
