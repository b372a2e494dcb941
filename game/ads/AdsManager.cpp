#include "game/ads/AdsManager.h"

#include <exception>

#include "engine/log/log.h"
#include "game/ads/AddsCalling.h"
#include "game/support/AnalyticsLogger.h"

namespace game {

namespace {
template <class Fn>
void guarded(const char* what, Fn fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    engine::Log::warning(std::string("AdsManager.") + what + ": " + e.what());
  } catch (...) {
    engine::Log::warning(std::string("AdsManager.") + what + " failed");
  }
}
}  // namespace

void AdsManager::Interstitial_Ad() {
  guarded("Interstitial_Ad", [] {
    if (auto* policy = AddsCalling::Instance()) policy->ShowAds();
  });
}

void AdsManager::Rewarded_Ad() {
  guarded("Rewarded_Ad", [] {
    if (auto* policy = AddsCalling::Instance()) policy->ShowRewardedAds();
  });
}

void AdsManager::Rate_Us() {
  guarded("Rate_Us", [] {
    if (auto* policy = AddsCalling::Instance()) policy->ShowRating();
  });
}

void AdsManager::MoreGames() {
  guarded("MoreGames", [] {
    if (auto* policy = AddsCalling::Instance()) policy->MoreGames();
  });
}

void AdsManager::Analytics(const std::string& text) {
  guarded("Analytics", [&text] {
    if (auto* logger = AnalyticsLogger::Instance()) logger->LogScreen(text);
  });
}

void AdsManager::Unload_Resources() {
  // Nothing to collect in this engine: meshes, images and sounds go back to the system
  // as soon as their last owner lets go.
}

}  // namespace game
