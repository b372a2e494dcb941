#pragma once
// Selection highlight: eases its image (and optionally its first child's image) toward
// the active or inactive colour, then switches itself off. Unscaled time.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/math/math.h"

namespace engine {
class UiImage;
}

namespace game {

class PickColor : public engine::Behaviour {
 public:
  engine::vec4 ActiveColor{1.f};
  engine::vec4 InactiveColor{1.f};
  bool active = false;    // which colour is the target
  bool HasChild = false;  // the first child's image follows

  void onStart() override;
  void onFrame() override;

 private:
  engine::Ref<engine::UiImage> iam;
  engine::Ref<engine::UiImage> myc;
};

// Lights a choice button (or puts it back to its plain colour); a missing one is skipped.
inline void highlightChoice(PickColor* h, bool on) {
  if (!h) return;
  h->active = on;
  h->setEnabled(true);
}

}  // namespace game
