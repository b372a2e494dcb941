#pragma once
// Opens and closes the ads test panel in the window build: F8 (documented in README),
// or the setting "ads.TestPanel" (true: open from the start). Escape does not close it;
// it is a tester's tool, not an overlay the player meets.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace game {

class AdsTestPanelKey : public engine::Behaviour {
 public:
  static constexpr const char* kKey = "f8";
  engine::Ref<engine::SceneObject> Panel;

  void onStart() override;
  void onFrame() override;
  void Toggle();
};

}  // namespace game
