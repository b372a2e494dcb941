// The package-manager stand-in: the installed-app test from the settings list, and the
// store page opened for a package id.
#include <gtest/gtest.h>

#include "sdk/packages/package_manager.h"
#include "sdk/sdk_settings.h"
#include "sdk_test_engine.h"

using namespace sdk::packages;
using sdk_test::SdkEngine;

TEST(PackageManager, InstalledAppsComeFromTheSettingsList) {
  struct Case {
    const char* name;
    nlohmann::json list;
    std::string id;
    bool installed;
  };
  // Each row pairs a settings value with an id and the expected answer. Ids are compared exactly,
  // so com.A.one does not match com.a.one. In the mixed row a number, a null and an object come
  // before the matching string, so the lookup has to step over entries that are not strings.
  const Case cases[] = {
      {"listed", nlohmann::json::array({"com.a.one", "com.b.two"}), "com.b.two", true},
      {"not listed", nlohmann::json::array({"com.a.one"}), "com.b.two", false},
      {"case matters", nlohmann::json::array({"com.a.one"}), "com.A.one", false},
      {"empty id", nlohmann::json::array({""}), "", false},
      {"not an array", "com.a.one", "com.a.one", false},
      {"entries of other types", nlohmann::json::array({1, nullptr, {{"id", "com.a.one"}}, "com.a.one"}), "com.a.one",
       true},
      {"absent", nullptr, "com.a.one", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SdkEngine t;
    sdk::registerSdkSettings(t.e.settings());
    // A null list leaves the key as registration set it, so that row covers a game that never
    // configured the list.
    if (!c.list.is_null()) t.e.settings().set(kInstalledAppsKey, c.list);
    EXPECT_EQ(isInstalled(t.e, c.id), c.installed);
  }
}

TEST(PackageManager, StorePageIsBuiltFromTheTemplateWithTheIdEncoded) {
  SdkEngine t;
  sdk::registerSdkSettings(t.e.settings());
  EXPECT_EQ(storePageUrl(t.e, "com.velmoric.Tarvolin"),
            "https://play.google.com/store/apps/details?id=com.velmoric.Tarvolin");
  // Space becomes %20, & becomes %26, = becomes %3D and / becomes %2F, while dots stay. Left raw,
  // the & would end the id parameter early.
  EXPECT_EQ(storePageUrl(t.e, "a b&c=d/../x"), "https://play.google.com/store/apps/details?id=a%20b%26c%3Dd%2F..%2Fx");
  t.e.settings().set(kStorePageKey, "market://details?id={id}&hl=en");
  openStorePage(t.e, "com.x_y.z");
  ASSERT_EQ(t.e.device().linksOpened().size(), 1u);
  EXPECT_EQ(t.e.device().linksOpened()[0], "market://details?id=com.x_y.z&hl=en");
}
