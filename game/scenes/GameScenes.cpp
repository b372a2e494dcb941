#include "game/scenes/GameScenes.h"

#include "engine/core/engine.h"
#include "sdk/sdk_settings.h"
#include "game/ads/AdSettings.h"
#include "game/menu/MenuSettings.h"
#include "game/menu/Splash.h"
#include "game/scenes/LoadingScene.h"
#include "game/scenes/MenuScene.h"
#include "game/scenes/PlayScene.h"

namespace game {

namespace {

void buildSplash(engine::Scene& scene) {
  auto& root = scene.create("Splash");
  auto& splash = root.add<Splash>();
  splash.Delay = 2.5f;
}


}  // namespace

void registerScenes(engine::Engine& engine) {
  auto& scenes = engine.scenes();
  scenes.add("Splash", buildSplash);
  scenes.add("MainMenu", buildMainMenu);
  scenes.add("Loading", buildLoading);
  scenes.add("PlayScene", buildPlayScene);
}

void registerSettingsDefaults(engine::Engine& engine) {
  auto& settings = engine.settings();
  sdk::registerSdkSettings(settings);
  registerAdSettings(settings);
  registerMenuSettings(settings);
}

}  // namespace game
