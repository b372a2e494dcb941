#pragma once
// Shorthands shared by the adapter tests.
#include <gtest/gtest.h>

#include <string>

#include "game/adnetworks/AdmobAdsManager.h"
#include "game/adnetworks/AppLovinAdsManager.h"
#include "game/promo/CrossPromoController.h"
#include "sdk/core/ad_network_sim.h"
#include "sdk/core/sdk_host.h"
#include "sdk/maxads/max_sdk.h"
#include "sdk/mobileads/mobile_ads.h"
#include "support/ad_fixture.h"

namespace adnet_test {

using ad_support::AdNetWorld;
using ad_support::Units;

inline sdk::AdNetworkSim& admobSim(AdNetWorld& w) { return sdk::mobileads::MobileAds::of(*w.e).simulation(); }
inline sdk::AdNetworkSim& maxSim(AdNetWorld& w) { return sdk::maxads::MaxSdk::of(*w.e).simulation(); }
inline sdk::SdkHost& host(AdNetWorld& w) { return sdk::SdkHost::of(*w.e); }

// The adapters as the scene data makes them; their start-up runs with the next frame.
inline game::AdmobAdsManager& admob(AdNetWorld& w, bool debug = true) {
  return w.spawn<game::AdmobAdsManager>("AdmobAdsManager", [debug](game::AdmobAdsManager& a) { a.ShowDebug = debug; });
}
inline game::AppLovinAdsManager& applovin(AdNetWorld& w, bool debug = true) {
  return w.spawn<game::AppLovinAdsManager>("AppLovinAdsManager",
                                           [debug](game::AppLovinAdsManager& a) { a.ShowDebug = debug; });
}

// "ad <verb> <network> <format> <unit>[ <detail>]" as the stand-in SDKs trace it.
inline std::string adTrace(const std::string& verb, const std::string& network, const std::string& format,
                           const std::string& unit, const std::string& detail = "") {
  return "ad " + verb + " " + network + " " + format + " " + unit + (detail.empty() ? "" : " " + detail);
}

}  // namespace adnet_test
