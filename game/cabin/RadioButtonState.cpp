/*
 * Late in each frame the radio's RadioOpen flag is copied to the icon colour and the station
 * buttons, and a change is traced once; a missing radio counts as off.
 */
#include "game/cabin/RadioButtonState.h"

#include "engine/core/engine.h"
#include "engine/ui/ui_graphic.h"
#include "game/driving/RadioControls.h"

namespace game {

void RadioButtonState::onLateFrame() {
  RadioControls* r = radio.get();
  const bool on = r && r->RadioOpen;
  if (engine::UiImage* img = icon.get()) img->color = on ? onColor : offColor;
  if (engine::SceneObject* buttons = stationButtons.get(); buttons && buttons->activeSelf() != on)
    buttons->setActive(on);
  if (shown_ != static_cast<int>(on)) {
    shown_ = on;
    engine().trace("radiobutton", on ? "on" : "off");
  }
}

}  // namespace game
