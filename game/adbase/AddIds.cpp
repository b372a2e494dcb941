/*
 * Two tables tie setting keys to the static fields of AddIds and to a fallback value.
 * RegisterDefaults hands those fallbacks to the settings store, and Load reads the same rows back
 * into the fields, passing the fallback again. Load overwrites values set at run time, so later
 * replacements last only until the next Load.
 */
#include "game/adbase/AddIds.h"

#include <limits>

#include "engine/core/settings.h"

namespace game {

namespace {

struct TextField {
  const char* key;
  std::string* field;
  const char* fallback;
};

// AdMob's published sample application id: the app's own id is an account setting.
constexpr const char* kSampleAdmobAppId = "ca-app-pub-3940256099942544~3347511713";

// One row serves both registering and loading, so a new text setting needs one entry here besides
// its field in the class. The pointers refer to static members, which outlive the table.
const TextField kTextFields[] = {
    {"ads.PrefKey", &AddIds::PrefKey, "Max"},
    {"ads.AdmobAOId", &AddIds::AdmobAOId, ""},
    {"ads.AdmobAOIdStatic", &AddIds::AdmobAOIdStatic, ""},
    {"ads.AdmobBannerId", &AddIds::AdmobBannerId, ""},
    {"ads.AdmobInterstitialId", &AddIds::AdmobInterstitialId, ""},
    {"ads.AdmobInterstitialIdStatic", &AddIds::AdmobInterstitialIdStatic, ""},
    {"ads.AdmobNativeBannerId", &AddIds::AdmobNativeBannerId, ""},
    {"ads.AdmobRVInt", &AddIds::AdmobRVInt, ""},
    {"ads.AdmobRVId", &AddIds::AdmobRVId, ""},
    {"ads.AdmobAppId", &AddIds::AdmobAppId, kSampleAdmobAppId},
    {"ads.AppLovinInterstitialId", &AddIds::AppLovinInterstitialId, ""},
    {"ads.AppLovinRVId", &AddIds::AppLovinRVId, ""},
    {"ads.ApplovinSdkKey", &AddIds::ApplovinSdkKey, ""},
    {"ads.AppName", &AddIds::AppName, "Korvanta"},
    {"ads.Package", &AddIds::Package, "com.velmoric.Tarvolin"},
    {"ads.Version", &AddIds::Version, "5.5"},
    {"ads.KeyPass", &AddIds::KeyPass, ""},
    {"ads.KeyPath", &AddIds::KeyPath, ""},
    {"ads.AppleAppID", &AddIds::AppleAppID, ""},
    {"ads.JsonLink", &AddIds::JsonLink, ""},
};

struct IntField {
  const char* key;
  int32_t* field;
  int32_t fallback;
};

const IntField kIntFields[] = {
    {"ads.Bundle", &AddIds::Bundle, 56},
    {"ads.AdsMissCount", &AddIds::AdsMissCount, 1},
};

// The negated range test also catches NaN, since its comparisons are false, and it keeps the cast
// defined. Fractions are cut toward zero: 2.9 gives 2, while 3e9 gives the fallback.
int32_t toInt32(double v, int32_t fallback) {
  if (!(v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())) return fallback;
  return static_cast<int32_t>(v);
}

}  // namespace

void AddIds::RegisterDefaults(engine::Settings& settings) {
  for (const auto& f : kTextFields) settings.setDefault(f.key, f.fallback);
  for (const auto& f : kIntFields) settings.setDefault(f.key, f.fallback);
}

void AddIds::Load(const engine::Settings& settings, const std::string& dataDir) {
  for (const auto& f : kTextFields) *f.field = settings.text(f.key, f.fallback);
  for (const auto& f : kIntFields) *f.field = toInt32(settings.number(f.key, f.fallback), f.fallback);
  // Must follow the loop, which overwrites KeyPath; a dataDir of "/data" gives
  // "/data/1Keystore/user.keystore".
  if (KeyPath.empty()) KeyPath = dataDir + "/1Keystore/user.keystore";
}

}  // namespace game
