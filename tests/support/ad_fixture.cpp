/*
 * Runs a real engine in its own temporary folder so that ad adapter tests can step time by hand
 * and read what was traced and logged. Construction registers the ad settings, puts test units
 * over them and loads the ids. A test then spawns the components it needs through adds, inHouse or
 * spawn, advances with frames or seconds, and checks the captured lines. Components are configured
 * before they join the scene, so files and device facts they read at start must be in place first.
 */
#include "support/ad_fixture.h"

#include <cmath>
#include <filesystem>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/settings.h"
#include "game/adbase/AdSettings.h"
#include "game/adbase/AddIds.h"
#include "game/adnetworks/AdmobAdsManager.h"
#include "game/promo/CrossPromoController.h"
#include "game/promo/Utils.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace ad_support {

namespace {

// Two random numbers go into the name so that test processes running side by side get separate
// folders.
std::string freshTempDir() {
  std::random_device rd;
  auto dir =
      std::filesystem::temp_directory_path() / ("korvanta-adnet-" + std::to_string(rd()) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

// The PNG writer's callback: context is the output string. It appends, so output that arrives in
// several pieces still ends up whole.
void append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// A 4 by 4 picture with 4 bytes per pixel, 64 bytes in all, so each row is 16 bytes long.
std::string iconPng() {
  std::vector<unsigned char> p(4 * 4 * 4, 200);
  std::string out;
  stbi_write_png_to_func(append, &out, 4, 4, 4, p.data(), 4 * 4);
  return out;
}

}  // namespace

LogReset::LogReset() {
  engine::Log::reset();
  engine::Log::setConsole(false);
}
LogReset::~LogReset() { engine::Log::reset(); }

// The call is recorded even when passing on is switched off or no adapter exists, so a test can
// tell a request from its effect.
void RecordingPolicy::ShowAppOpenAd() {
  calls.push_back("ShowAppOpenAd");
  if (!passAppOpenOn) return;
  if (auto* admob = game::AdmobAdsManager::Instance()) admob->ShowAppOpenAd();
}

AdNetWorld::AdNetWorld() : dataDir(freshTempDir()) {
  e = std::make_unique<engine::Engine>(engine::EngineConfig{1, dataDir});
  // Keeps what follows the first space, so "12 ad shown" is stored as "ad shown". Without a space,
  // npos + 1 wraps to 0 and the whole line is kept.
  e->setTraceSink([this](const std::string& line) { trace.push_back(line.substr(line.find(' ') + 1)); });
  auto& s = e->settings();
  game::registerAdSettings(s);
  s.set("sdk.configDir", "");  // the SDKs' built-in values, not the game's tuning files
  s.set("ads.AdmobInterstitialId", Units::Interstitial);
  s.set("ads.AdmobInterstitialIdStatic", Units::InterstitialStatic);
  s.set("ads.AdmobRVId", Units::Rewarded);
  s.set("ads.AdmobRVInt", Units::RewardedInterstitial);
  s.set("ads.AdmobAOId", Units::AppOpen);
  s.set("ads.AdmobAOIdStatic", Units::AppOpenStatic);
  s.set("ads.AdmobBannerId", Units::Banner);
  s.set("ads.AdmobNativeBannerId", Units::NativeBanner);
  s.set("ads.AppLovinInterstitialId", Units::MaxInterstitial);
  s.set("ads.AppLovinRVId", Units::MaxRewarded);
  s.set("ads.ApplovinSdkKey", std::string(86, 'k'));
  // Comes after the sets above, so that the ids are loaded from the test units.
  game::AddIds::Load(s, dataDir);
}

AdNetWorld::~AdNetWorld() {
  // The engine must go first: its trace sink writes to trace, which is declared later and would
  // otherwise be destroyed before it. This also ends the engine's use of the folder before
  // removal.
  e.reset();
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
}

game::Adds& AdNetWorld::adds(game::Adds::BannerType banner, bool lowMemory) {
  // Set before the spawn, because the component goes live inside it and may look at the memory
  // size at once.
  e->device().facts.systemMemoryMB = lowMemory ? 2000 : 8000;
  return spawn<game::Adds>("Adds", [&](game::Adds& a) {
    a.Banner = banner;
    a.LowMemoryDevice = game::Adds::Memory::_2GB;
  });
}

game::IH_AdsManager& AdNetWorld::inHouse() {
  using game::InHouse;
  const std::string id = "com.maker.other";
  auto window = [&](InHouse kind) {
    // The nested braces make AppsList-Android an array holding one object with three keys.
    nlohmann::json descriptor{
        {"AppsList-Android", {{{"AppTitle", "Other"}, {"IconUrl", "http://127.0.0.1:9/i.png"}, {"Id", id}}}},
        {"Version", 1}};
    // Both files are written before the window is spawned, since it reads them when it starts. The
    // windows share one app id, so the icon is simply rewritten at the same path.
    game::Utils::WriteFile(game::Utils::GetSettingsFilePath(dataDir, kind), descriptor.dump());
    game::Utils::WriteFile(game::Utils::GetImagePath(dataDir, id), iconPng());
    return &spawn<game::CrossPromoController>(std::string("InHouse") + game::InHouseName(kind),
                                              [&](game::CrossPromoController& c) {
                                                c.inHouse = kind;
                                                c.UseOldFile = true;
                                                c.PromoWindow = &c.object().createChild("PromoWindow");
                                              });
  };
  auto* big = window(InHouse::Big);
  auto* native = window(InHouse::Native);
  auto* top = window(InHouse::TopBanner);
  auto* smart = window(InHouse::SmartBanner);
  auto* full = window(InHouse::InhouseAd);
  // Spawned last, so all five slots are filled before the registry goes live.
  registry = &spawn<game::IH_AdsManager>("IH_AdsManager", [&](game::IH_AdsManager& r) {
    r.Big = big;
    r.Native = native;
    r.TopBanner = top;
    r.SmartBanner = smart;
    r.InHouseAd = full;
  });
  frames(1);  // the windows read their cached descriptor when they start
  return *registry;
}

// A missing registry, an empty slot or a window without a PromoWindow counts as down. The
// hierarchy is checked too, so an inactive parent also means down.
bool AdNetWorld::up(engine::Ref<game::CrossPromoController> game::IH_AdsManager::*slot) const {
  if (!registry) return false;
  auto* window = (registry->*slot).get();
  return window && window->PromoWindow && window->PromoWindow->activeInHierarchy();
}

void AdNetWorld::frames(int n, double dt) {
  for (int i = 0; i < n; ++i) e->runFrame(dt);
}

// Rounds up to cover the whole time: 0.51 s is 30.6 frames, so 31 run. The small subtraction keeps
// floating-point noise just above a whole count from adding a frame.
void AdNetWorld::seconds(double s) { frames(static_cast<int>(std::ceil(s * 60 - 1e-6))); }

size_t AdNetWorld::lines(std::string_view text) const {
  size_t n = 0;
  for (const auto& l : log.lines()) n += l.text == text;
  return n;
}

bool AdNetWorld::traced(std::string_view text) const { return tracedCount(text) > 0; }

size_t AdNetWorld::tracedCount(std::string_view text) const {
  size_t n = 0;
  for (const auto& t : trace) n += t == text;
  return n;
}

}  // namespace ad_support
