#pragma once
// The forced-ad countdown: while active it counts game time down from ForceAdTime, shows
// a warning panel for the last five seconds and asks the policy for an interstitial when
// it runs out. The policy resets it after every opportunity it did not skip.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/ui/ui_graphic.h"

namespace engine {
class Engine;
}

namespace game {

class WatchAdController : public engine::Behaviour {
 public:
  bool isActive = false;
  float ForceAdTime = 120.f;  // seconds of game time
  engine::Ref<engine::SceneObject> TimerPanel;
  engine::Ref<engine::UiText> m_TimerTxt;
  float AdTimer = 0.f;  // seconds left

  // The registered countdown, else the first one in the open scenes; null when none.
  static WatchAdController* Instance(engine::Engine& engine);

  void onCreated() override;
  void onStart() override;
  void onFrame() override;

  void Activate(bool value) { isActive = value; }
  void ResetTimer() { AdTimer = ForceAdTime; }

 private:
  static inline engine::Ref<WatchAdController> _Instance;
};

}  // namespace game
