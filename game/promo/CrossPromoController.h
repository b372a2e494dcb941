#pragma once
// One in-house ad window: downloads the cross-promotion descriptor (or reads the cached
// one) and the icons, keeps the promoted apps that are not installed, and shows a random
// one with its icon, rotating while visible. Its buttons open the app's store page; its
// close control hides it, and so does Escape while it is the topmost closable overlay.
// A window never outlives the scene that showed it (InHouseSceneWatch hides it).
//
// Trace words ("inhouse"): "up <kind> <app id>" when the window comes up, "down <kind>
// <why>" when it goes (why: "closed" by the player, "scene" change, "hidden" by the ad
// layer).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/ui/ui_controls.h"
#include "engine/ui/ui_graphic.h"
#include "game/promo/CrossPromoDescriptor.h"
#include "game/promo/InHouse.h"
#include "game/promo/RoutineResult.h"

namespace game {

class CrossPromoController : public engine::Behaviour {
 public:
  static constexpr const char* KEY_APPLIST = "AppsList";
  static constexpr const char* KEY_ANDROID = "-Android";
  static constexpr const char* KEY_IOS = "-iOS";
  static constexpr const char* KEY_VERSION = "Version";

  bool ShowAdOnStart = false;
  float RefreshTime = 5.f;    // seconds of real time between apps while visible
  std::string DescriptorUrl;  // empty: the "promo.DescriptorUrl" setting
  engine::Ref<engine::SceneObject> PromoWindow;
  engine::Ref<engine::UiButton> PlayBtn;
  engine::Ref<engine::UiButton> OkBtn;
  // The window's own close control: hides it (the two buttons above open the store page).
  engine::Ref<engine::UiButton> CloseBtn;
  engine::Ref<engine::UiRawImage> PromoImage;
  engine::Ref<engine::UiText> AppName;
  std::vector<AppItem> Apps;
  InHouse inHouse = InHouse::TopBanner;
  bool UseOldFile = false;
  std::string GAString;

  void setLogOn(bool on) { LogOn = on; }
  const std::string& parsedJson() const { return parsedjson; }
  const CrossPromoDescriptor& Descriptor() const { return descriptor; }
  bool rotating() const;

  void onStart() override;
  void onDestroyed() override;

  void ShowAd();
  void HideInhouseAd();
  // The player closed the window (its close control, or Escape while it is the topmost).
  void CloseByPlayer();
  void HideForSceneChange();
  bool visible() const;
  void ShowBanner();
  bool Inhouse_Diabled() const;
  // Asks the device's package manager; any failure counts as not installed.
  bool isAppInstalled(const std::string& bundleID) const;
  std::function<void()> getBtnAction(const std::string& id);

  // Pure readers of the descriptor (outside input): items breaking the Id rule are dropped.
  static CrossPromoDescriptor ParseResponse(std::string_view json);
  static AppItem parseItem(const nlohmann::json& node);

 private:
  engine::Routine DownloadJsonDescriptor();
  engine::Routine HandleResponse(std::string json);
  engine::Routine HandleResponseFromOldFile();
  engine::Routine downloadImage(int index, RoutineResult<bool> result);
  engine::Routine RefreshAd();
  void log(const std::string& line) const;
  void hide(const char* why);
  std::string dataFolder() const;

  bool LogOn = false;
  std::string parsedjson;
  engine::RoutineHandle rotation;
  CrossPromoDescriptor descriptor;
  int overlaySource = 0;
};

}  // namespace game
