/*
 * Looks up the player's country in two chained requests, first the public address and then its
 * location, and stores the region flag. A failure at either step logs an error and leaves the
 * stored flag untouched.
 */
#include "game/ads/GetRegion.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/net/web_request.h"
#include "engine/store/store.h"
#include "game/adbase/AdSettings.h"
#include "game/core/StoreKeys.h"

namespace game {

void GetRegion::onStart() { startRoutine(SetCountry()); }

engine::Routine GetRegion::SetCountry() {
  // Counted in real time, so a changed game time scale does not stretch the wait.
  co_await engine::waitRealSeconds(2);
  const auto& settings = engine().settings();
  const auto options = adRequestOptions(settings);

  auto ipRequest = engine::WebRequest::get(settings.text(kPublicIpUrlKey), options);
  co_await engine::until([&ipRequest] { return ipRequest->done(); });
  std::optional<std::string> ip;
  // A successful answer without a usable address ends the lookup just like a failed request.
  if (ipRequest->succeeded()) ip = PublicIpFromBody(ipRequest->text());
  ipRequest.reset();
  if (!ip) {
    engine::Log::error("Failed to get IP address");
    co_return;
  }

  auto geoRequest = engine::WebRequest::get(settings.text(kGeoLocationUrlKey) + *ip + "/json/", options);
  co_await engine::until([&geoRequest] { return geoRequest->done(); });
  std::optional<IpApiData> data;
  if (geoRequest->succeeded()) data = IpApiData::CreateFromJSON(geoRequest->text());
  geoRequest.reset();
  if (!data) {
    engine::Log::error("Failed to get country data");
    co_return;
  }
  // The match is exact: "Russia" stores 1, while "russia" or an empty name stores 0.
  store().setInt(keys::IsRussia, data->country_name == "Russia" ? 1 : 0);
}

}  // namespace game
