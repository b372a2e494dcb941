/*
 * A button press records the reward kind, asks the policy for a rewarded ad and pays at once.
 * Payment goes through one shared step that adds to the stored balance, hides the buttons and
 * redraws the amounts. The event handlers show or hide the buttons, write to the log, or run that
 * same step with the last recorded kind.
 */
#include "game/ads/RewardAd.h"

#include <charconv>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/store/store.h"
#include "game/ads/AddsCalling.h"
#include "game/core/ObjectNames.h"
#include "game/core/SceneNames.h"
#include "game/core/StoreKeys.h"
#include "game/driving/RadioHudControls.h"
#include "game/menu/MenuEngine.h"

namespace game {

namespace {
// Gives the shortest text that reads back as the same double: 1.0 becomes "1", where
// std::to_string would give "1.000000".
std::string numberText(double v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}
}  // namespace

void RewardAd::Video(int x) {
  // Stored first because grantAndRefresh() reads the kind from here, not from an argument.
  tip = x;
  if (auto* policy = AddsCalling::Instance()) policy->ShowRewardedAds();
  grantAndRefresh();
}

void RewardAd::grantAndRefresh() {
  auto& s = store();
  // Other kinds pay nothing, yet the buttons still go and the display is still refreshed.
  if (tip == 0) {
    s.setInt(keys::Dias, engine::addSaturated(s.getInt(keys::Dias), 1));
  } else if (tip == 1) {
    s.setInt(keys::Budget, engine::addSaturated(s.getInt(keys::Budget), 1));
  }
  showButtons(false);
  // In the play scene the amounts are on the HUD, looked up through the canvas; in other scenes
  // only a MenuEngine on this same object is refreshed.
  const engine::Scene* scene = engine().loadedScene();
  if (scene && scene->name() == scene_names::PlayScene) {
    if (engine::SceneObject* canvas = engine().find(names::Canvas))
      if (auto* hud = canvas->get<RadioHudControls>()) hud->WriteStats();
  } else if (auto* menu = object().get<MenuEngine>()) {
    menu->printbudget();
  }
}

void RewardAd::showButtons(bool on) {
  if (auto* buttons = ToggleButtons.get()) buttons->setActive(on);
}

void RewardAd::onRewardedVideoLoaded(bool) { showButtons(true); }
void RewardAd::HandleRewardBasedVideoLoaded() { showButtons(true); }
void RewardAd::onRewardedVideoFailedToLoad() { showButtons(false); }
void RewardAd::onRewardedVideoClosed(bool) { showButtons(false); }
void RewardAd::HandleRewardBasedVideoClosed() { showButtons(false); }

void RewardAd::onRewardedVideoFinished(double amount, const std::string& name) {
  engine::Log::info("HandleRewardBasedVideoRewarded event received for " + numberText(amount) + " " + name);
  grantAndRefresh();
}

void RewardAd::HandleRewardBasedVideoOpened() { engine::Log::info("HandleRewardBasedVideoOpened event received"); }
void RewardAd::HandleRewardBasedVideoStarted() { engine::Log::info("HandleRewardBasedVideoStarted event received"); }
void RewardAd::onRewardedVideoShown() { engine::Log::info("Video shown"); }
void RewardAd::onRewardedVideoClicked() { engine::Log::info("Video clicked"); }
void RewardAd::onRewardedVideoExpired() { engine::Log::info("Video expired"); }

}  // namespace game
