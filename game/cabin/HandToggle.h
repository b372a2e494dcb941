#pragma once
// The driver's hands in the cabin (the object's first child), shown when "Hands" is 1.
#include "game/menu/HandsReceiver.h"

namespace game {

class HandToggle : public HandsReceiver {
 public:
  void onStart() override;
  void Hands(int x) override;  // also the options' "Hands" message
};

}  // namespace game
