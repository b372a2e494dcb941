#include "game/scenes/AdLayer.h"

#include "engine/core/engine.h"
#include "game/adnetworks/AdmobAdsManager.h"
#include "game/adnetworks/AppLovinAdsManager.h"
#include "game/adnetworks/NativeAdsManager.h"
#include "game/ads/AddsCalling.h"
#include "game/ads/Adds.h"
#include "game/ads/AdsProvider.h"
#include "game/ads/AppTracking.h"
#include "game/ads/GetRegion.h"
#include "game/ads/IH_AdsManager.h"
#include "game/promo/CrossPromoController.h"
#include "game/scenes/UiBuild.h"
#include "game/support/AnalyticsLogger.h"
#include "game/support/FocusNotifications.h"
#include "game/support/NotificationController.h"

namespace game {

using engine::SceneObject;
using engine::vec2;
using engine::vec4;

namespace {

// One in-house window: a panel with the promoted app's picture, name and two buttons.
CrossPromoController& promoWindow(SceneObject& canvas, const std::string& name, InHouse kind, vec2 anchor, vec2 size) {
  SceneObject& holder = canvas.createChild(name);
  auto& promo = holder.add<CrossPromoController>();
  promo.inHouse = kind;
  promo.UseOldFile = true;
  auto& window = ui::panel(holder, "PromoWindow", anchor, vec2(0.f), size, vec4(0.05f, 0.07f, 0.1f, 0.96f));
  auto& image = ui::rect(window.object(), "PromoImage", vec2(0.f, 0.5f), vec2(10.f, 0.f), vec2(size.y - 20.f, size.y - 20.f),
                         vec2(0.f, 0.5f))
                    .add<engine::UiRawImage>();
  auto& appName = ui::text(window.object(), "AppName", vec2(0.5f, 0.7f), vec2(0.f), vec2(size.x * 0.5f, 40.f), "", 22.f);
  auto& play = ui::button(window.object(), "PlayBtn", vec2(0.75f, 0.3f), vec2(0.f), vec2(140.f, 44.f), "PLAY",
                          vec4(0.15f, 0.6f, 0.25f, 0.95f));
  auto& ok = ui::button(window.object(), "OkBtn", vec2(1.f, 1.f), vec2(-6.f, -6.f), vec2(44.f, 44.f), "X",
                        vec4(0.75f, 0.15f, 0.12f, 0.95f));
  promo.PromoWindow.reset(&window.object());
  promo.PromoImage.reset(&image);
  promo.AppName.reset(&appName);
  promo.PlayBtn.reset(&play);
  promo.OkBtn.reset(&ok);
  window.object().setActive(false);
  return promo;
}

}  // namespace

void buildAdLayer(engine::Scene& scene) {
  SceneObject& root = scene.create("AdsRoot");  // Adds keeps its object (this root) across loads
  root.add<Adds>();
  root.add<AdsProvider>();
  root.add<GetRegion>();
  root.add<AppTracking>();
  root.add<AdmobAdsManager>();
  root.add<AppLovinAdsManager>();
  root.add<NativeAdsManager>();
  root.add<AddsCalling>();
  root.add<AnalyticsLogger>();
  root.add<FocusNotifications>();
  root.add<NotificationController>();

  // The in-house windows draw above everything else.
  SceneObject& canvas = root.createChild("InHouseCanvas");
  auto& c = canvas.add<engine::UiCanvas>();
  c.referenceResolution = vec2(1280.f, 720.f);
  c.matchWidthOrHeight = 0.5f;
  c.sortOrder = 100;
  auto& registry = root.add<IH_AdsManager>();
  registry.Big.reset(&promoWindow(canvas, "Big", InHouse::Big, vec2(0.5f), vec2(760.f, 460.f)));
  registry.Native.reset(&promoWindow(canvas, "Native", InHouse::Native, vec2(0.5f, 0.3f), vec2(600.f, 200.f)));
  registry.TopBanner.reset(&promoWindow(canvas, "TopBanner", InHouse::TopBanner, vec2(0.5f, 1.f), vec2(640.f, 90.f)));
  registry.SmartBanner.reset(&promoWindow(canvas, "SmartBanner", InHouse::SmartBanner, vec2(0.5f, 1.f), vec2(900.f, 90.f)));
  registry.InHouseAd.reset(&promoWindow(canvas, "InHouseAd", InHouse::InhouseAd, vec2(0.5f), vec2(900.f, 560.f)));
}

}  // namespace game
