/*
 * The stored setting at start and later messages take one path; a value other than 1 hides the
 * hands.
 */
#include "game/cabin/HandToggle.h"

#include "engine/core/scene_object.h"
#include "engine/store/store.h"
#include "game/core/StoreKeys.h"

namespace game {

void HandToggle::onStart() { Hands(store().getInt(keys::Hands)); }

void HandToggle::Hands(int x) {
  if (engine::SceneObject* hands = object().child(0)) hands->setActive(x == 1);
}

}  // namespace game
