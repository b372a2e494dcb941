#pragma once
// The loading scene's loader: loads the scene "LName" names with activation held, turns
// the gauge needle with the progress and lets the new scene in once loading is done.
// Starts switched off; the loading screen's ad trigger switches it on.
#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/scene_manager.h"
#include "engine/core/tracked.h"

namespace game {

class loadinng : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> Needle;

  void onEnabled() override;

  const std::shared_ptr<engine::SceneLoad>& operation() const { return operation_; }

 private:
  engine::Routine Load(std::string name);

  std::shared_ptr<engine::SceneLoad> operation_;
  bool started_ = false;
};

}  // namespace game
