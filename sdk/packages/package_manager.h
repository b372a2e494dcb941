#pragma once
// Stand-in for the phone's package manager: whether another app is installed, and
// opening an app's store page.
//
// The installed apps are the setting "device.installedApps", a JSON array of package
// ids (a runner's --settings file or a test sets it). The store page is the setting
// "device.storePageUrl" (default "https://play.google.com/store/apps/details?id=") with
// the URL-encoded package id put in place of "{id}", or appended when there is none.
#include <string>
#include <string_view>

namespace engine {
class Engine;
class Settings;
}  // namespace engine

namespace sdk::packages {

inline constexpr const char* kInstalledAppsKey = "device.installedApps";
inline constexpr const char* kStorePageKey = "device.storePageUrl";
inline constexpr const char* kDefaultStorePage = "https://play.google.com/store/apps/details?id=";

// True when the package is in the installed list; false on any problem. Never throws.
bool isInstalled(engine::Engine& engine, std::string_view packageId) noexcept;

// Percent-encodes every byte other than ASCII letters, digits and "-._~".
std::string urlEncode(std::string_view text);
std::string storePageUrl(engine::Engine& engine, std::string_view packageId);
// Opens the store page through the device (engine().device().openLink).
void openStorePage(engine::Engine& engine, std::string_view packageId);

}  // namespace sdk::packages
