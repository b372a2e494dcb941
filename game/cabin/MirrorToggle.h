#pragma once
// The rear-view mirrors in the cabin (the object's first child: their cameras and
// surfaces), shown when "Mirror" is 1.
#include "game/menu/MirrorsReceiver.h"

namespace game {

class MirrorToggle : public MirrorsReceiver {
 public:
  void onStart() override;
  void Mirrors(int x) override;  // also the options' "Mirrors" message
};

}  // namespace game
