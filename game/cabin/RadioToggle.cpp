/*
 * The key's presence is the setting: RadioSetter tests only hasKey, so switching off deletes the
 * key rather than storing 0.
 */
#include "game/cabin/RadioToggle.h"

#include "engine/store/store.h"
#include "engine/ui/ui_controls.h"
#include "game/cabin/StationData.h"
#include "game/core/StoreKeys.h"

namespace game {

void RadioToggle::RadioToggler() {
  engine::UiToggle* toggle = iam.get();
  if (!toggle) return;
  std::string key = keys::Radio(radioNo);
  if (toggle->isOn())
    store().setInt(key, 1);
  else
    store().deleteKey(key);
}

}  // namespace game
