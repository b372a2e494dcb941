#pragma once
// On a camera of each scene: re-applies the stored screen resolution full screen and
// keeps the camera at 16:9.
#include "engine/core/behaviour.h"

namespace game {

class ResolutionFixer : public engine::Behaviour {
 public:
  void ChangeRes();
  void onStart() override;

 private:
  engine::Routine Apply();
};

}  // namespace game
