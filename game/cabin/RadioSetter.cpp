/*
 * Prunes the station set by its stored keys, then hands the set to the player's radio.
 */
#include "game/cabin/RadioSetter.h"

#include "engine/core/engine.h"
#include "engine/store/store.h"
#include "game/cabin/HudnRadio.h"
#include "game/cabin/StationData.h"
#include "game/core/ObjectNames.h"
#include "game/core/StoreKeys.h"

namespace game {

void RadioSetter::onStart() {
  // Counting down keeps each remaining index matched to its key, even if a destroyed child leaves
  // the list.
  for (size_t i = object().childCount(); i-- > 0;)
    if (!store().hasKey(keys::Radio(static_cast<int>(i)))) engine().destroy(*object().child(i));
  if (engine::SceneObject* player = engine().findWithTag(tags::Player))
    if (auto* radio = player->get<HudnRadio>()) radio->RadioParent = &object();
}

}  // namespace game
