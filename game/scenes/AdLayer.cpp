/*
 * Builds the object tree the ad features live on. buildAdLayer puts the ad components on one root,
 * then adds a canvas with the in-house windows and the native-ad panel, and a second canvas with
 * the test panel. promoWindow and testPanel create their widgets and hand them to a controller by
 * reference, and the registry and the key component are given the finished windows and panel in
 * the same way. That fixes the order near the end: the native-ad panel must exist before the test
 * panel, and the test panel before the key component. The windows and both panels start inactive.
 */
#include "game/scenes/AdLayer.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/settings.h"
#include "engine/log/log.h"
#include "engine/ui/ui.h"
#include "game/adbase/AdSettings.h"
#include "game/adbase/Adds.h"
#include "game/adbase/IH_AdsManager.h"
#include "game/adnetworks/AdmobAdsManager.h"
#include "game/adnetworks/AppLovinAdsManager.h"
#include "game/adnetworks/NativeAdsController.h"
#include "game/adnetworks/NativeAdsManager.h"
#include "game/ads/AddsCalling.h"
#include "game/ads/AdsProvider.h"
#include "game/ads/AppTracking.h"
#include "game/ads/GetRegion.h"
#include "game/promo/CrossPromoController.h"
#include "game/promo/InHouseSceneWatch.h"
#include "game/scenes/UiBuild.h"
#include "game/support/AdsTestPanel.h"
#include "game/support/AdsTestPanelKey.h"
#include "game/support/AnalyticsLogger.h"
#include "game/support/FocusNotifications.h"
#include "game/support/NotificationController.h"

namespace game {

using engine::SceneObject;
using engine::vec2;
using engine::vec4;

namespace {

// The result of get is dereferenced unchecked, so pass only objects that have a UiRect, as the ui
// helpers' widgets do here.
engine::UiRect& rectOf(SceneObject& o) { return *o.get<engine::UiRect>(); }

// The last test is only for the warning: "TopBanner" and an unknown name both end in TopBanner,
// but a misspelt setting leaves a trace in the log.
Adds::BannerType bannerMode(const std::string& name) {
  if (name == "SmartBanner") return Adds::BannerType::SmartBanner;
  if (name == "None") return Adds::BannerType::None;
  if (name != "TopBanner") engine::Log::warning("ads.Banner: unknown banner mode '" + name + "'; TopBanner is used");
  return Adds::BannerType::TopBanner;
}

Adds::Memory memoryClass(const std::string& name) {
  static const char* const kNames[] = {"None", "1GB", "2GB", "3GB", "4GB"};
  // The position in kNames is cast straight to the enum, so the names must stay in the order of
  // Adds::Memory: "3GB" is found at 3 and becomes the value 3. A new class needs its name here and
  // a higher loop bound.
  for (int i = 0; i < 5; ++i)
    if (name == kNames[i]) return static_cast<Adds::Memory>(i);
  engine::Log::warning("ads.LowMemoryDevice: unknown memory class '" + name + "'; 2GB is used");
  return Adds::Memory::_2GB;
}

std::shared_ptr<const AppNotifications> reminders(const engine::Settings& settings) {
  auto texts = std::make_shared<AppNotifications>();
  const nlohmann::json& list = settings.raw(kRemindersKey);
  // A setting that is not an array gives an empty list rather than an error, and entries that are
  // not strings or are empty are skipped one by one, so a bad entry does not cost the others.
  if (list.is_array())
    for (const auto& t : list)
      if (t.is_string() && !t.get<std::string>().empty()) texts->Notifications.push_back(t.get<std::string>());
  return texts;
}

// One in-house window: a panel with the promoted app's picture, name, two buttons that
// open its store page, and a close control in the corner.
CrossPromoController& promoWindow(SceneObject& canvas, const std::string& name, InHouse kind, vec2 anchor, vec2 size) {
  SceneObject& holder = canvas.createChild(name);
  auto& promo = holder.add<CrossPromoController>();
  promo.inHouse = kind;
  promo.UseOldFile = true;
  auto& window = ui::panel(holder, "PromoWindow", anchor, vec2(0.f), size, vec4(0.05f, 0.07f, 0.1f, 0.96f));
  // The icon on the left (no wider than four tenths of the window), the store buttons on
  // the right, clear of the close control in the top-right corner.
  const float icon = std::min(size.y - 20.f, size.x * 0.4f);
  // The icon is a square that fits both ways: in the 760 by 460 window the width decides (0.4 of
  // 760 is 304, less than 440), in a 640 by 90 banner the height does (90 - 20 = 70).
  auto& image =
      ui::rect(window.object(), "PromoImage", vec2(0.f, 0.5f), vec2(10.f, 0.f), vec2(icon, icon), vec2(0.f, 0.5f))
          .add<engine::UiRawImage>();
  auto& appName =
      ui::text(window.object(), "AppName", vec2(0.65f, 0.7f), vec2(0.f), vec2(size.x * 0.4f, 40.f), "", 22.f);
  auto& play = ui::button(window.object(), "PlayBtn", vec2(0.78f, 0.3f), vec2(0.f), vec2(130.f, 44.f), "PLAY",
                          vec4(0.15f, 0.6f, 0.25f, 0.95f));
  auto& ok = ui::button(window.object(), "OkBtn", vec2(0.52f, 0.3f), vec2(0.f), vec2(130.f, 44.f), "GET IT",
                        vec4(0.2f, 0.4f, 0.75f, 0.95f));
  auto& close = ui::button(window.object(), "CloseBtn", vec2(1.f, 1.f), vec2(-6.f, -6.f), vec2(40.f, 40.f), "X",
                           vec4(0.75f, 0.15f, 0.12f, 0.95f));
  promo.PromoWindow.reset(&window.object());
  promo.PromoImage.reset(&image);
  promo.AppName.reset(&appName);
  promo.PlayBtn.reset(&play);
  promo.OkBtn.reset(&ok);
  promo.CloseBtn.reset(&close);
  // Only the window is hidden. The controller sits on the holder, which stays active, so it is not
  // switched off along with the window it manages.
  window.object().setActive(false);
  return promo;
}

// The ads test panel: one button per operation; a toggle is green while on and red while
// off (all start off), the plain actions are grey. F8 opens it.
SceneObject& testPanel(SceneObject& root, SceneObject& nativePanel) {
  SceneObject& canvas = root.createChild("AdsTestCanvas");
  auto& c = canvas.add<engine::UiCanvas>();
  c.referenceResolution = vec2(1280.f, 720.f);
  c.matchWidthOrHeight = 0.5f;
  // Higher than the in-house canvas, which uses 100, so the test panel draws over an open promo
  // window.
  c.sortOrder = 200;
  auto& frame = ui::panel(canvas, "AdsTestPanel", vec2(0.f, 0.5f), vec2(20.f, 0.f), vec2(430.f, 640.f),
                          vec4(0.04f, 0.05f, 0.08f, 0.94f));
  SceneObject& p = frame.object();
  auto& panel = p.add<AdsTestPanel>();
  panel.NativeAdsController.reset(&nativePanel);
  ui::text(p, "Title", vec2(0.5f, 1.f), vec2(0.f, -26.f), vec2(400.f, 36.f), "ADS TEST PANEL (F8)", 24.f,
           vec4(1.f, 0.85f, 0.2f, 1.f));
  const vec4 grey(0.35f, 0.35f, 0.4f, 1.f);
  // The button callbacks keep this reference instead of a raw pointer and check it at each press,
  // so a press does nothing once it no longer leads to a panel.
  engine::Ref<AdsTestPanel> self(&panel);
  // Wraps a panel method without arguments as a button callback. ToggleBanner takes a number, so
  // its three entries below write out their own lambdas with the same check.
  auto call = [self](void (AdsTestPanel::*fn)()) {
    return [self, fn] {
      if (auto* t = self.get()) (t->*fn)();
    };
  };
  struct Entry {
    const char* label;
    std::function<void()> press;
    // Where the panel keeps its reference to this button. Null marks a plain action, which also
    // gets the grey colour instead of kOff.
    engine::Ref<engine::UiButton>* field;
  };
  // The order here is the order on screen, filled left to right and then down, so moving an entry
  // moves its button.
  const Entry entries[] = {
      {"APP OPEN UNIT", call(&AdsTestPanel::ToggleAppOpenID), &panel.AppOpenButton},
      {"BANNER UNIT", call(&AdsTestPanel::ToggleBannerID), &panel.BannerButton},
      {"INTERSTITIAL UNIT", call(&AdsTestPanel::ToggleInterstitialID), &panel.InterstitialButton},
      {"REWARDED UNIT", call(&AdsTestPanel::ToggleRewardedID), &panel.RewardedButton},
      {"REWARDED INTER. UNIT", call(&AdsTestPanel::ToggleRewardedInterID), &panel.RewardedInterstitialButton},
      {"NATIVE BANNER UNIT", call(&AdsTestPanel::ToggleNativeBannerID), &panel.NativeButton},
      {"ADMOB NATIVE", call(&AdsTestPanel::ToggleAdmobNativeID), &panel.AdmobNativeButton},
      {"TOP BANNER",
       [self] {
         if (auto* t = self.get()) t->ToggleBanner(1);
       },
       &panel.ShowTopBanner},
      {"SMART BANNER",
       [self] {
         if (auto* t = self.get()) t->ToggleBanner(2);
       },
       &panel.ShowSmartBanner},
      {"NO BANNER",
       [self] {
         if (auto* t = self.get()) t->ToggleBanner(0);
       },
       &panel.DisableBanner},
      {"NATIVE ADS PANEL", call(&AdsTestPanel::ToggleNativeAdsController), nullptr},
      {"ADMOB LOG", call(&AdsTestPanel::ToggleAdmobLogger), nullptr},
      {"SHOW IN-HOUSE", call(&AdsTestPanel::ShowInhouse), nullptr},
      {"RATE US", call(&AdsTestPanel::RateUs), nullptr},
  };
  int i = 0;
  for (const Entry& e : entries) {
    // Two columns, 206 apart, with rows 72 apart. Entry 3 gets column 1 and row 1, so its centre
    // is at x = 112 + 206 = 318 and y = -100 - 72 = -172. The 14 entries fill seven rows and end
    // at -562, inside the 640 high frame; an eighth row would end at -634 and just fit, a ninth
    // would not.
    const int col = i % 2, row = i / 2;
    auto& b =
        ui::button(p, std::string("Btn ") + e.label, vec2(0.f, 1.f), vec2(112.f + 206.f * col, -100.f - 72.f * row),
                   vec2(196.f, 60.f), e.label, e.field ? AdsTestPanel::kOff : grey, e.press, 16.f);
    // The offsets above are meant for the button's centre. With a width of 196 this leaves 14
    // units at both sides of the 430 wide frame.
    rectOf(b.object()).pivot = vec2(0.5f);
    if (e.field) e.field->reset(&b);
    ++i;
  }
  p.setActive(false);
  return p;
}

}  // namespace

void buildAdLayer(engine::Scene& scene) {
  engine::Engine& e = scene.engine();
  const engine::Settings& settings = e.settings();
  SceneObject& root = scene.create("AdsRoot");  // Adds keeps its object (this root) across loads
  auto& adds = root.add<Adds>();
  // The fallback names passed here and on the next line are ones the helpers know, so falling back
  // to them logs no warning.
  adds.Banner = bannerMode(settings.text(kBannerModeKey, "TopBanner"));
  adds.LowMemoryDevice = memoryClass(settings.text(kMemoryClassKey, "2GB"));
  root.add<AdsProvider>();
  root.add<GetRegion>();
  root.add<AppTracking>();
  root.add<AdmobAdsManager>();
  root.add<AppLovinAdsManager>();
  root.add<NativeAdsManager>();
  root.add<AddsCalling>();
  root.add<AnalyticsLogger>();
  root.add<FocusNotifications>().messeges = reminders(settings);
  root.add<NotificationController>();

  // The in-house windows draw above everything else.
  SceneObject& canvas = root.createChild("InHouseCanvas");
  auto& c = canvas.add<engine::UiCanvas>();
  // Window sizes and offsets below are in these units, not screen pixels; the largest window, 900
  // by 560, fits inside them.
  c.referenceResolution = vec2(1280.f, 720.f);
  c.matchWidthOrHeight = 0.5f;
  c.sortOrder = 100;
  auto& registry = root.add<IH_AdsManager>();
  // The registry gets the address of the controller, not of the window. The controller belongs to
  // its holder object under the canvas, so the address stays good after promoWindow returns.
  registry.Big.reset(&promoWindow(canvas, "Big", InHouse::Big, vec2(0.5f), vec2(760.f, 460.f)));
  registry.Native.reset(&promoWindow(canvas, "Native", InHouse::Native, vec2(0.5f, 0.3f), vec2(600.f, 200.f)));
  registry.TopBanner.reset(&promoWindow(canvas, "TopBanner", InHouse::TopBanner, vec2(0.5f, 1.f), vec2(640.f, 90.f)));
  registry.SmartBanner.reset(
      &promoWindow(canvas, "SmartBanner", InHouse::SmartBanner, vec2(0.5f, 1.f), vec2(900.f, 90.f)));
  registry.InHouseAd.reset(&promoWindow(canvas, "InHouseAd", InHouse::InhouseAd, vec2(0.5f), vec2(900.f, 560.f)));
  InHouseSceneWatch::of(e);

  // The native-ad panel: while it is open the native-style banner stands in for the top one.
  auto& native = ui::panel(canvas, "NativeAdsPanel", vec2(1.f, 0.f), vec2(-20.f, 20.f), vec2(360.f, 70.f),
                           vec4(0.05f, 0.07f, 0.1f, 0.9f));
  // The panel is only a notice, so its background must not catch presses meant for what lies
  // beneath it.
  native.raycastTarget = false;
  // Anchor and pivot are both the bottom-right corner, so the offset (-20, 20) is a margin of 20
  // units from the right and bottom edges.
  rectOf(native.object()).pivot = vec2(1.f, 0.f);
  ui::text(native.object(), "Text", vec2(0.5f), vec2(0.f), vec2(340.f, 60.f), "NATIVE AD PANEL OPEN", 20.f);
  native.object().add<NativeAdsController>();
  native.object().setActive(false);
  SceneObject& panel = testPanel(root, native.object());
  // The key component sits on the root because the panel itself starts inactive and is what the
  // key has to open.
  root.add<AdsTestPanelKey>().Panel.reset(&panel);
}

}  // namespace game
