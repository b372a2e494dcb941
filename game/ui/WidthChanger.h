#pragma once
// Eases its rect's width toward TargetVal (see RectSizeEaser).
#include "game/ui/RectSizeEaser.h"

namespace game {

class WidthChanger : public RectSizeEaser {
 public:
  WidthChanger() : RectSizeEaser(0) {}
};

}  // namespace game
