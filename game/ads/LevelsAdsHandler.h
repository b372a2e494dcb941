#pragma once
// An in-house promotion item inside a scrolling list: it leaves the list when its scene
// starts and comes back at its old place once its in-house window has something to show,
// so the list never holds an empty promotion slot.
#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace game {

class CrossPromoController;

class LevelsAdsHandler : public engine::Behaviour {
 public:
  // The list's content the item belongs to; unset, the item's parent when its scene starts.
  engine::Ref<engine::SceneObject> m_ScrollRect;
  // The in-house window on the item's own object; unset, found there.
  engine::Ref<CrossPromoController> m_ScrollViewAdd;

  void onStart() override;
  void onFrame() override;

 private:
  void putBack(engine::SceneObject& content);

  int32_t c = 0;  // the item's place among its siblings
};

}  // namespace game
