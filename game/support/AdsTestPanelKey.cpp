/*
 * Flips the panel object's active state, from the key while running or from the setting at the
 * start.
 */
#include "game/support/AdsTestPanelKey.h"

#include "engine/core/engine.h"

namespace game {

void AdsTestPanelKey::onStart() {
  // Toggle only flips, so a panel already active must be left out or it would close.
  if (engine().settings().flag("ads.TestPanel") && Panel && !Panel->activeSelf()) Toggle();
}

void AdsTestPanelKey::onFrame() {
  if (engine().input().keyDown(kKey)) Toggle();
}

void AdsTestPanelKey::Toggle() {
  auto* panel = Panel.get();
  if (!panel) return;
  panel->setActive(!panel->activeSelf());
  engine().trace("adstest", panel->activeSelf() ? "open" : "closed");
}

}  // namespace game
