#pragma once
// Addresses the menu opens and the game-services identifiers it reports to. They belong
// to the maker's accounts, so they are settings, not code.
namespace engine {
class Settings;
}

namespace game {

inline constexpr const char* kFacebookUrlKey = "menu.FacebookUrl";
inline constexpr const char* kInstagramUrlKey = "menu.InstagramUrl";
inline constexpr const char* kYoutubeUrlKey = "menu.YoutubeUrl";
inline constexpr const char* kPrivacyPolicyUrlKey = "menu.PrivacyPolicyUrl";
// The store's developer page is kDeveloperPageUrlKey followed by kDeveloperIdKey.
inline constexpr const char* kDeveloperPageUrlKey = "menu.DeveloperPageUrl";
inline constexpr const char* kDeveloperIdKey = "menu.DeveloperId";

// Game-services identifiers (18 characters each). The achievement ones double as stored
// keys: an achievement is reported only while no key of that name exists.
inline constexpr const char* kAchFirstCityKey = "services.AchievementFirstCity";
inline constexpr const char* kAchTenCitiesKey = "services.AchievementTenCities";
inline constexpr const char* kAchPassesKey = "services.AchievementPasses";
inline constexpr const char* kAchDistanceKey = "services.AchievementDistance";
inline constexpr const char* kBoardPassesKey = "services.LeaderboardPasses";
inline constexpr const char* kBoardPointsKey = "services.LeaderboardPoints";
inline constexpr const char* kBoardDistanceKey = "services.LeaderboardDistance";

void registerMenuSettings(engine::Settings& settings);

}  // namespace game
