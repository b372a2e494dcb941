/*
 * Starts the timed hand-over to the main menu and records the ads flag without waiting for it.
 */
#include "game/menu/Splash.h"

#include "engine/core/engine.h"
#include "engine/store/store.h"
#include "game/core/SceneNames.h"
#include "game/core/StoreKeys.h"

namespace game {

void Splash::onStart() {
  startRoutine(LoadMenu());
  store().setInt(keys::Show_Ads, 1);
}

engine::Routine Splash::LoadMenu() {
  // The wait counts game time, so a time scale left at zero would hold the splash forever.
  clock().setTimeScale(1.f);
  co_await engine::waitGameSeconds(Delay);
  operation = engine().scenes().loadAsync(scene_names::MainMenu);
  if (!operation) co_return;
  co_await engine::until([this] { return operation->done(); });
}

}  // namespace game
