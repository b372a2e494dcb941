/*
 * Activates the panel from a delayed routine; an unset or destroyed panel is skipped.
 */
#include "game/adnetworks/AdmobNativeAds.h"

namespace game {

void AdmobNativeAds::onStart() { startRoutine(Start()); }

engine::Routine AdmobNativeAds::Start() {
  co_await engine::waitGameSeconds(0.1);
  if (NativeAds) NativeAds->setActive(true);
}

}  // namespace game
