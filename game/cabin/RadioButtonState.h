#pragma once
// Keeps the HUD's radio button in step with the radio itself: lit while the radio is on,
// with the station buttons beside it, and plain while it is off, whichever way the radio
// was switched (the button, the R key, a station list that left no station to play).
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/math/math.h"

namespace engine {
class UiImage;
}

namespace game {

class RadioControls;

class RadioButtonState : public engine::Behaviour {
 public:
  engine::Ref<RadioControls> radio;
  engine::Ref<engine::UiImage> icon;                // the radio button's picture
  engine::Ref<engine::SceneObject> stationButtons;  // previous / next, shown while on
  engine::vec4 onColor{0.f, 1.f, 0.f, 1.f};
  engine::vec4 offColor{1.f};

  // After the frame's steps, so it has the last word over a press handled this frame.
  void onLateFrame() override;

 private:
  int shown_ = -1;  // what the button showed last: -1 not yet, 0 off, 1 on
};

}  // namespace game
