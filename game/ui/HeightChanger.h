#pragma once
// Eases its rect's height toward TargetVal (see RectSizeEaser).
#include "game/ui/RectSizeEaser.h"

namespace game {

class HeightChanger : public RectSizeEaser {
 public:
  HeightChanger() : RectSizeEaser(1) {}
};

}  // namespace game
