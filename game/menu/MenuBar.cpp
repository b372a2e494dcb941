/*
 * Moves the shown value toward Val by RefVal / 3 per second, so 300 advances 100 each second.
 */
#include "game/menu/MenuBar.h"

#include "engine/core/clock.h"
#include "engine/math/math.h"
#include "engine/ui/ui_graphic.h"

namespace game {

void MenuBar::onFrame() {
  if (RealVal == Val) {
    setEnabled(false);
    return;
  }
  RealVal = engine::moveToward(RealVal, Val, clock().dt() * RefVal / 3.f);
  if (m && RefVal != 0.f) m->setFillAmount(RealVal / RefVal);
}

}  // namespace game
