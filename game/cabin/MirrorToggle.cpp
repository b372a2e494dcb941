/*
 * The stored setting at start and later messages take one path; a value other than 1 hides the
 * mirrors.
 */
#include "game/cabin/MirrorToggle.h"

#include "engine/core/scene_object.h"
#include "engine/store/store.h"
#include "game/core/StoreKeys.h"

namespace game {

void MirrorToggle::onStart() { Mirrors(store().getInt(keys::Mirror)); }

void MirrorToggle::Mirrors(int x) {
  if (engine::SceneObject* mirrors = object().child(0)) mirrors->setActive(x == 1);
}

}  // namespace game
