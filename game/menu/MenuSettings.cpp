/*
 * Gives each menu address and game-services identifier a default under its settings key, all in
 * one call on the settings object passed in.
 */
#include "game/menu/MenuSettings.h"

#include "engine/core/settings.h"

namespace game {

void registerMenuSettings(engine::Settings& settings) {
  settings.setDefault(kFacebookUrlKey, "https://www.facebook.com/korvantagames");
  settings.setDefault(kInstagramUrlKey, "https://www.instagram.com/korvantagames");
  settings.setDefault(kYoutubeUrlKey, "https://www.youtube.com/@korvantagames");
  settings.setDefault(kPrivacyPolicyUrlKey, "https://korvantagames.example/privacy");
  // Ends at the open id= parameter, so the developer number has to be joined on directly, with
  // nothing between.
  settings.setDefault(kDeveloperPageUrlKey, "https://play.google.com/store/apps/dev?id=");
  settings.setDefault(kDeveloperIdKey, "7401955336012877310");

  // One account prefix of 16 characters, two characters per entry.
  settings.setDefault(kAchFirstCityKey, "KorvantaSvcIdEAIAg");
  // Achievement identifiers have to differ from one another, since each also names the stored key
  // that marks it as reported.
  settings.setDefault(kAchTenCitiesKey, "KorvantaSvcIdEAIAw");
  settings.setDefault(kAchPassesKey, "KorvantaSvcIdEAIBA");
  settings.setDefault(kAchDistanceKey, "KorvantaSvcIdEAIBQ");
  settings.setDefault(kBoardPassesKey, "KorvantaSvcIdEAIBg");
  settings.setDefault(kBoardPointsKey, "KorvantaSvcIdEAIBw");
  settings.setDefault(kBoardDistanceKey, "KorvantaSvcIdEAICA");
}

}  // namespace game
