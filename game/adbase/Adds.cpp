#include "game/adbase/Adds.h"

#include <algorithm>
#include <cctype>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/store/store.h"
#include "game/adbase/AdPolicyHooks.h"
#include "game/adbase/AddIds.h"
#include "game/core/StoreKeys.h"

namespace game {

namespace {
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

void Adds::onCreated() {
  if (!_Instance) {
    _Instance = this;
    // The static ad settings start from the game settings once per run, with the
    // component that the whole ad layer reads from.
    AddIds::Load(engine().settings(), engine().config().dataDir);
  }
  GetMemory();
}

void Adds::onStart() {
  // The scene's memory class is in place only now (creation comes before the scene's
  // values), so the device is measured against it again.
  GetMemory();
  startRoutine(StartUp());
}

void Adds::GetMemory() {
  deviceMem = engine().device().facts.systemMemoryMB;
  auto cls = static_cast<int32_t>(LowMemoryDevice);
  if (cls >= 0 && cls < static_cast<int32_t>(kMemoryNeededMB.size())) deviceMemNeeded = kMemoryNeededMB[cls];
}

void Adds::SetPreference(const std::optional<std::string>& AdProvider) {
  std::string key = AdProvider ? lower(*AdProvider) : std::string();
  if (AdProvider && (key == "max" || key == "applovin")) {
    PrefKey = AdPrefKey::Max;
  } else if (AdProvider && key == "admob") {
    PrefKey = AdPrefKey::Admob;
  } else {
    engine::Log::error("NO AD PREF KEY FOUND");
  }
}

void Adds::SetAdsPercentage(const std::optional<std::string>& Percentage) {
  Ads = Percentage && *Percentage == "50" ? AdsPercentage::P50 : AdsPercentage::P100;
}

void Adds::DisableInhouseAds(const std::optional<std::string>& isActive) {
  DisableInhouse = isActive && lower(*isActive) == "yes" ? InhouseStatus::Yes : InhouseStatus::No;
}

engine::Routine Adds::StartUp() {
  engine::Log::setEnabled(false);
  engine().device().setSleepTimeout(-1);
  engine().keepAcrossLoads(object());
  auto& s = store();
  if (s.getInt(keys::Show_Ads) > 0 || s.getInt(keys::AdsEnabled) == 1) {
    s.setInt(keys::Show_Ads, 1);
    s.setInt(keys::Miss_Second_Ad, 1);
  }
  s.setInt(keys::LessAds, 0);
  co_await engine::waitGameSeconds(7);
  if (auto* policy = AdPolicyHooks::Current()) policy->ShowBanner();
  co_await engine::waitGameSeconds(2);
  if (auto* policy = AdPolicyHooks::Current()) policy->ShowAppOpenAd();
}

}  // namespace game
