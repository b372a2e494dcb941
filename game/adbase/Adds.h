#pragma once
// The ad settings component: banner mode, ad frequency, which network goes first, the
// in-house switch and the device's memory class. It lives for the whole run; at launch
// it runs the start-up sequence that asks for the first banner and app-open ad.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace game {

class Adds : public engine::Behaviour {
 public:
  enum class BannerType : int32_t { TopBanner = 0, SmartBanner = 1, None = 2 };
  enum class AdsPercentage : int32_t { P100 = 0, P50 = 1 };
  enum class AdPrefKey : int32_t { Admob = 0, Max = 1 };
  enum class InhouseStatus : int32_t { Yes = 0, No = 1 };
  enum class Memory : int32_t { None = 0, _1GB = 1, _2GB = 2, _3GB = 3, _4GB = 4 };

  // Megabytes a device needs to not count as low-memory, by Memory value.
  static constexpr std::array<int32_t, 5> kMemoryNeededMB{0, 1500, 2500, 3500, 4500};

  BannerType Banner = BannerType::None;
  AdsPercentage Ads = AdsPercentage::P100;
  AdPrefKey PrefKey = AdPrefKey::Max;
  InhouseStatus DisableInhouse = InhouseStatus::No;
  Memory LowMemoryDevice = Memory::None;
  int32_t deviceMem = 0;
  int32_t deviceMemNeeded = 0;

  // The first instance created while no other lives; null when there is none.
  static Adds* Instance() { return _Instance.get(); }

  void GetMemory();
  bool HaveMemory() const { return deviceMem >= deviceMemNeeded; }
  // Absent texts (a member missing from the remote file) are std::nullopt.
  void SetPreference(const std::optional<std::string>& AdProvider);
  void SetAdsPercentage(const std::optional<std::string>& Percentage);
  void DisableInhouseAds(const std::optional<std::string>& isActive);

  void onCreated() override;
  void onStart() override;

 private:
  engine::Routine StartUp();

  static inline engine::Ref<Adds> _Instance;
};

}  // namespace game
