#include "game/ads/CallAndShowInterstitial.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/store/store.h"
#include "game/ads/AddsCalling.h"
#include "game/core/StoreKeys.h"
#include "game/menu/loadinng.h"

namespace game {

void CallAndShowInterstitial::onStart() {
  clock().setTimeScale(1.f);
  auto& s = store();
  if (s.getInt(keys::FirstPlay) != 1) {
    s.setInt(keys::FirstPlay, 1);
    engine().trace("adpolicy", "loading first-play");
    startLoader();
    return;
  }
  startLoader();
  if (!ShowOnce) {
    ShowOnce = true;
    engine().trace("adpolicy", "loading interstitial");
    if (auto* policy = AddsCalling::Instance()) policy->ShowAds();
    engine::Log::info("Alma Appodeal.show");
  }
}

void CallAndShowInterstitial::startLoader() {
  // The loader sits on the root of the loading screen; this trigger's own object goes
  // at the end of the frame. On the root itself only the trigger goes, or the loader
  // would go with it and the screen would never leave.
  engine::SceneObject& root = object().root();
  if (auto* loader = root.get<loadinng>()) loader->setEnabled(true);
  if (&root == &object()) {
    engine().destroy(*this);
  } else {
    engine().destroy(object());
  }
}

void CallAndShowInterstitial::HandleAdLoaded() { engine::Log::info("HandleAdLoaded event received"); }
void CallAndShowInterstitial::HandleAdOpened() { engine::Log::info("Interstitial opened"); }
void CallAndShowInterstitial::HandleAdClicked() { engine::Log::info("Interstitial clicked"); }
void CallAndShowInterstitial::HandleAdExpired() { engine::Log::info("Interstitial expired"); }

}  // namespace game
