#pragma once
// The ad layer's static settings: ad units of both networks, the AppLovin SDK key, the
// default provider key, the interstitial miss count, the remote identifier file's address
// and the app's build settings. They start each run from the game settings (defaults
// registered by registerAdSettings, overridable by the settings file) and may be
// replaced at run time by the remote file or the ads test panel.
#include <cstdint>
#include <string>

namespace engine {
class Settings;
}

namespace game {

class AddIds {
 public:
  static inline std::string PrefKey = "Max";
  static inline std::string AdmobAOId;
  static inline std::string AdmobAOIdStatic;
  static inline std::string AdmobBannerId;
  static inline std::string AdmobInterstitialId;
  static inline std::string AdmobInterstitialIdStatic;
  static inline std::string AdmobNativeBannerId;
  static inline std::string AdmobRVInt;
  static inline std::string AdmobRVId;
  static inline std::string AdmobAppId;
  static inline std::string AppLovinInterstitialId;
  static inline std::string AppLovinRVId;
  // Secret: comes only from the settings file, never written to a log or the screen.
  static inline std::string ApplovinSdkKey;
  static inline std::string AppName = "Korvanta";
  static inline std::string Package = "com.velmoric.Tarvolin";
  static inline std::string Version = "5.5";
  static inline int32_t Bundle = 56;
  // Secret, like the SDK key.
  static inline std::string KeyPass;
  static inline std::string KeyPath;
  static inline std::string AppleAppID;
  static inline std::string JsonLink;
  static inline int32_t AdsMissCount = 1;

  // Registers the defaults above under "ads.<field>" (secrets empty: they belong in the
  // settings file, never in the code).
  static void RegisterDefaults(engine::Settings& settings);
  // Resets every field from the settings. An empty "ads.KeyPath" means the keystore
  // under the app's data folder.
  static void Load(const engine::Settings& settings, const std::string& dataDir);
};

}  // namespace game
