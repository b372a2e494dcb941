#pragma once
// Defaults of every setting of the ad layer and the cross promotion, and the web request
// limits they share. Keys are "ads.<AddIds field>" for the static ad settings, plus the
// service addresses and request limits below.
#include "engine/net/web_request.h"

namespace engine {
class Settings;
}

namespace game {

inline constexpr const char* kPublicIpUrlKey = "ads.PublicIpUrl";
inline constexpr const char* kGeoLocationUrlKey = "ads.GeoLocationUrl";
inline constexpr const char* kDescriptorUrlKey = "promo.DescriptorUrl";

void registerAdSettings(engine::Settings& settings);

// Time-outs and body cap for every request of the ad layer and the cross promotion.
engine::WebRequestOptions adRequestOptions(const engine::Settings& settings);

}  // namespace game
