#pragma once
// Defaults of every setting of the ad layer and the cross promotion, and the web request
// limits they share:
//   "ads.<AddIds field>"      the static ad settings (ad units, JsonLink, AdsMissCount, ...);
//                             "ads.ApplovinSdkKey" and "ads.KeyPass" are secrets, empty here:
//                             they come from the settings file only
//   "ads.PublicIpUrl"         service answering the caller's public IP as plain text
//   "ads.GeoLocationUrl"      geolocation base; "<base><ip>/json/" answers "country_name"
//   "promo.DescriptorUrl"     cross-promotion descriptor, for windows the scene gives none
//   "ads.Banner"              banner mode of the ad settings: "TopBanner", "SmartBanner", "None"
//   "ads.LowMemoryDevice"     memory class: "None", "1GB", "2GB", "3GB", "4GB"
//   "ads.TestPanel"           true: the ads test panel is open from the start (F8 toggles it)
//   "ads.Reminders"           the return reminder's texts (a JSON array of texts)
//   "ads.http.connectTimeoutMs", "ads.http.totalTimeoutMs", "ads.http.lowSpeedTimeoutMs",
//   "ads.http.maxBodyBytes"   limits of every request above and of the icon downloads
#include "engine/net/web_request.h"

namespace engine {
class Settings;
}

namespace game {

inline constexpr const char* kPublicIpUrlKey = "ads.PublicIpUrl";
inline constexpr const char* kGeoLocationUrlKey = "ads.GeoLocationUrl";
inline constexpr const char* kDescriptorUrlKey = "promo.DescriptorUrl";
inline constexpr const char* kBannerModeKey = "ads.Banner";
inline constexpr const char* kMemoryClassKey = "ads.LowMemoryDevice";
inline constexpr const char* kRemindersKey = "ads.Reminders";

void registerAdSettings(engine::Settings& settings);

// Time-outs and body cap for every request of the ad layer and the cross promotion.
engine::WebRequestOptions adRequestOptions(const engine::Settings& settings);

}  // namespace game
