#pragma once
// Downloads the remote ad-identifier file and copies its identifiers into AddIds and its
// switches into Adds. The file is outside input: reading it is a pure function, and
// anything that is not the expected shape changes nothing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/behaviour.h"

namespace game {

class AdsProvider : public engine::Behaviour {
 public:
  static constexpr const char* KEY_ANDROID = "Android";
  static constexpr const char* KEY_IOS = "iOS";

  // One entry of the file; a member missing from the entry stays std::nullopt.
  struct AdIdsData {
    std::optional<std::string> AdmobAOId;
    std::optional<std::string> AdmobBannerId;
    std::optional<std::string> AdmobInterstitialId;
    std::optional<std::string> AdmobNativeBannerId;
    std::optional<std::string> AdmobRVInt;
    std::optional<std::string> AdmobRVId;
    std::optional<std::string> AdmobAppId;
    std::optional<std::string> AppLovinInterstitialId;
    std::optional<std::string> AppLovinRVId;
    std::optional<std::string> ad_provider;
    std::optional<std::string> ad_miss_count;
    std::optional<std::string> AdsPercentage;
    std::optional<std::string> DisableInhouse;
    std::optional<std::string> DisableAds;
    std::optional<std::string> AdmobAOIdStatic;
    std::optional<std::string> AdmobInterstitialIdStatic;
  };

  void onStart() override;

  // Reads one entry object; members of other shapes (objects, arrays, null) count as absent.
  static AdIdsData parseIDs(const nlohmann::json& node);
  // The entries of the "Android" array in file order (elements that are not objects are
  // skipped); std::nullopt when the text is not a JSON object with such an array.
  static std::optional<std::vector<AdIdsData>> ParseAdIdsFile(std::string_view text);
  // The miss count as the file gives it: a whole 32-bit number, else 0.
  static int32_t ParseMissCount(const std::optional<std::string>& text);
  // Copies the entry into AddIds, then has the AppLovin adapter reload its ads.
  static void AssignIds(const AdIdsData& data);

  const std::string& adIdsJson() const { return AdIdsJson; }
  bool downloading() const;

 private:
  engine::Routine DownloadAdIdsFile();

  std::string AdIdsJson;
  engine::RoutineHandle download;
};

}  // namespace game
