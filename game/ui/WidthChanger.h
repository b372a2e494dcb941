#pragma once
// Eases its rect's width toward TargetVal (see RectSizeEaser).
#include "game/menu/RectSizeEaser.h"

namespace game {

class WidthChanger : public RectSizeEaser {
 public:
  WidthChanger() : RectSizeEaser(0) {}
};

}  // namespace game
