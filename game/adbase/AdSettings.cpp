#include "game/adbase/AdSettings.h"

#include "engine/core/settings.h"
#include "game/adbase/AddIds.h"

namespace game {

namespace {
constexpr const char* kConnectTimeoutKey = "ads.http.connectTimeoutMs";
constexpr const char* kTotalTimeoutKey = "ads.http.totalTimeoutMs";
constexpr const char* kLowSpeedTimeoutKey = "ads.http.lowSpeedTimeoutMs";
constexpr const char* kMaxBodyKey = "ads.http.maxBodyBytes";

constexpr long kConnectTimeoutMs = 10000;
constexpr long kTotalTimeoutMs = 30000;
constexpr long kLowSpeedTimeoutMs = 15000;
// Descriptors and identifier files are a few kilobytes; promoted app icons well under this.
constexpr double kMaxBodyBytes = 4u << 20;

long positiveMs(const engine::Settings& s, const char* key, long fallback) {
  double v = s.number(key, static_cast<double>(fallback));
  if (!(v >= 1 && v <= 24.0 * 3600 * 1000)) return fallback;
  return static_cast<long>(v);
}
}  // namespace

void registerAdSettings(engine::Settings& settings) {
  AddIds::RegisterDefaults(settings);
  // Public services with free, key-less use: the first answers the caller's address as
  // plain text, the second "<base><ip>/json/" with a "country_name" member.
  settings.setDefault(kPublicIpUrlKey, "https://api.ipify.org");
  settings.setDefault(kGeoLocationUrlKey, "https://ipapi.co/");
  settings.setDefault(kDescriptorUrlKey, "");
  // The game's scene data: a top banner where banners are asked for, 2 GB devices and
  // smaller on their own (lighter) chain, and the return reminder's texts.
  settings.setDefault(kBannerModeKey, "TopBanner");
  settings.setDefault(kMemoryClassKey, "2GB");
  settings.setDefault("ads.TestPanel", false);
  settings.setDefault(kRemindersKey, nlohmann::json::array({"Your car is waiting on the road. Come back for a drive!",
                                                            "The next city is only a few kilometres away.",
                                                            "Traffic is light right now: a good time to drive."}));
  settings.setDefault(kConnectTimeoutKey, kConnectTimeoutMs);
  settings.setDefault(kTotalTimeoutKey, kTotalTimeoutMs);
  settings.setDefault(kLowSpeedTimeoutKey, kLowSpeedTimeoutMs);
  settings.setDefault(kMaxBodyKey, kMaxBodyBytes);
}

engine::WebRequestOptions adRequestOptions(const engine::Settings& settings) {
  engine::WebRequestOptions o;
  o.connectTimeoutMs = positiveMs(settings, kConnectTimeoutKey, kConnectTimeoutMs);
  o.totalTimeoutMs = positiveMs(settings, kTotalTimeoutKey, kTotalTimeoutMs);
  o.lowSpeedTimeoutMs = positiveMs(settings, kLowSpeedTimeoutKey, kLowSpeedTimeoutMs);
  double cap = settings.number(kMaxBodyKey, kMaxBodyBytes);
  o.maxBodyBytes =
      cap >= 1 && cap <= 256.0 * (1u << 20) ? static_cast<size_t>(cap) : static_cast<size_t>(kMaxBodyBytes);
  return o;
}

}  // namespace game
