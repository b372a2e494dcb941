#include "game/menu/loadinng.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/store/store.h"
#include "game/core/SceneNames.h"
#include "game/core/StoreKeys.h"

namespace game {

void loadinng::onEnabled() {
  // One load per loading screen, however often the trigger switches this on.
  if (started_) return;
  started_ = true;
  startRoutine(Load(store().getString(keys::LName)));
}

engine::Routine loadinng::Load(std::string name) {
  co_await engine::nextFrame();
  auto& scenes = engine().scenes();
  operation_ = scenes.indexOf(name) >= 0 ? scenes.loadAsync(name) : nullptr;
  if (!operation_) {
    // A loading screen with nowhere to go would hang: fall back to the menu.
    engine::Log::warning("LName '" + name + "' is not a scene; loading MainMenu");
    operation_ = scenes.loadAsync(scene_names::MainMenu);
    if (!operation_) co_return;
  }
  operation_->allowActivation = false;
  while (!operation_->done()) {
    float progress = operation_->progress();
    if (auto* needle = Needle.get())
      needle->transform().setLocalEuler({0.f, 0.f, 270.f * std::clamp(progress / 0.9f, 0.f, 1.f)});
    if (progress >= 0.9f) operation_->allowActivation = true;
    co_await engine::nextFrame();
  }
}

}  // namespace game
