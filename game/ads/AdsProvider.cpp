/*
 * Fetches the identifier file in a routine, then applies its entries in file order to the static
 * AddIds fields and the shared Adds. With an empty link or a failed download, only AddIds::PrefKey
 * is handed to Adds and the identifiers stay as they were.
 */
#include "game/ads/AdsProvider.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/net/web_request.h"
#include "game/adbase/AdPolicyHooks.h"
#include "game/adbase/AdSettings.h"
#include "game/adbase/AddIds.h"
#include "game/adbase/Adds.h"

namespace game {

namespace {

// An absent value keeps the current field, but a present empty text overwrites it.
void assign(std::string& field, const std::optional<std::string>& value) {
  if (value) field = *value;
}

}  // namespace

void AdsProvider::onStart() {
  AdIdsJson = AddIds::JsonLink;
  if (AdIdsJson.empty()) {
    if (auto* adds = Adds::Instance()) adds->SetPreference(AddIds::PrefKey);
    return;
  }
  download = startRoutine(DownloadAdIdsFile());
}

bool AdsProvider::downloading() const { return download && engine().routines().running(download); }

void AdsProvider::AssignIds(const AdIdsData& data) {
  assign(AddIds::AdmobAOId, data.AdmobAOId);
  assign(AddIds::AdmobBannerId, data.AdmobBannerId);
  assign(AddIds::AdmobInterstitialId, data.AdmobInterstitialId);
  assign(AddIds::AdmobNativeBannerId, data.AdmobNativeBannerId);
  assign(AddIds::AdmobRVInt, data.AdmobRVInt);
  assign(AddIds::AdmobRVId, data.AdmobRVId);
  assign(AddIds::AdmobAppId, data.AdmobAppId);
  assign(AddIds::AppLovinInterstitialId, data.AppLovinInterstitialId);
  assign(AddIds::AppLovinRVId, data.AppLovinRVId);
  // Unlike the identifiers, the count is overwritten even when the entry lacks it: a missing value
  // or "3x" stores 0, while " +3 " stores 3.
  AddIds::AdsMissCount = ParseMissCount(data.ad_miss_count);
  assign(AddIds::AdmobAOIdStatic, data.AdmobAOIdStatic);
  assign(AddIds::AdmobInterstitialIdStatic, data.AdmobInterstitialIdStatic);
  // Comes last so that the reload starts with the new identifiers in place.
  if (auto* loader = AdLoaderHooks::Current()) loader->LoadAds();
}

engine::Routine AdsProvider::DownloadAdIdsFile() {
  auto request = engine::WebRequest::get(AdIdsJson, adRequestOptions(engine().settings()));
  co_await engine::until([&request] { return request->done(); });
  if (!request->succeeded()) {
    if (auto* adds = Adds::Instance()) adds->SetPreference(AddIds::PrefKey);
    engine::Log::error("Error downloading JSON file: " + request->error());
    co_return;
  }
  auto entries = ParseAdIdsFile(request->text());
  // The entries own copies of their texts, so the request can go before they are applied.
  request.reset();
  if (!entries) {
    engine::Log::error("Error downloading JSON file: not a JSON object with an \"Android\" array");
    co_return;
  }
  // Later entries win member by member. If the first gives AdmobRVId "a" and the second omits it,
  // "a" stays, yet the miss count falls back to 0.
  for (const auto& data : *entries) {
    engine::Log::info(data.ad_miss_count.value_or(""));
    AssignIds(data);
    if (auto* adds = Adds::Instance()) {
      adds->SetPreference(data.ad_provider);
      adds->SetAdsPercentage(data.AdsPercentage);
      adds->DisableInhouseAds(data.DisableInhouse);
    }
  }
}

}  // namespace game
