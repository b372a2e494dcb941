/*
 * Keeps the first live registry as the one Instance() returns.
 */
#include "game/adbase/IH_AdsManager.h"

namespace game {

void IH_AdsManager::onCreated() {
  if (!_Instance) _Instance = this;
}

}  // namespace game
