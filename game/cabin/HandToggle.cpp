#include "game/cabin/HandToggle.h"

#include "engine/core/scene_object.h"
#include "engine/store/store.h"

namespace game {

void HandToggle::onStart() { Hands(store().getInt("Hands")); }

void HandToggle::Hands(int x) {
  if (engine::SceneObject* hands = object().child(0)) hands->setActive(x == 1);
}

}  // namespace game
