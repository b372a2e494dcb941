#pragma once
// The city-reached notice drawn as a place-name board: a blue board in a white rim, the
// destination's picture framed at its left like a sign's pictogram, the name in white sign
// lettering over a white rule. The road controller fills the name and the picture; the
// notice's fading backdrop (SleepwithAlpha) sits hidden under the board, and the board's
// parts follow its opacity, so the whole sign fades in and out.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/tracked.h"
#include "engine/ui/ui.h"

namespace game {

class SignFade : public engine::Behaviour {
 public:
  engine::Ref<engine::UiRawImage> backdrop;
  float fullAlpha = 1.f;  // the backdrop's opacity when the sign is fully shown

  // A part of the sign: shown at its own colour's opacity when the sign is fully shown.
  void add(engine::UiGraphic& part);
  // How far the sign is shown now, 0 .. 1.
  float shown() const;

  void onLateFrame() override;

 private:
  struct Part {
    engine::Ref<engine::UiGraphic> graphic;
    float alpha = 1.f;
  };
  std::vector<Part> parts_;
};

namespace play {

struct CityNotice {
  engine::SceneObject* root = nullptr;  // "UnlockedObj"
  engine::UiRawImage* photo = nullptr;  // "cityfoto"
  engine::UiText* name = nullptr;       // "unlockedcityname"
};

// Hidden until the road shows it; its top edge centred `top` canvas units from `anchor`.
// The lettering has one size, the one at which the longest of `names` fits the board.
CityNotice cityNotice(engine::SceneObject& canvas, engine::vec2 anchor, float top,
                      const std::vector<std::string>& names);

}  // namespace play
}  // namespace game
