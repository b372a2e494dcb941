/*
 * Finds or adds an object's pointer listeners and removes them.
 */
#include "engine/ui/ui_pointer.h"

namespace engine {

UiEvents& UiEvents::of(SceneObject& object) {
  if (auto* e = object.get<UiEvents>()) return *e;
  return object.add<UiEvents>();
}

bool UiEvents::removeListener(int id) {
  // Stops at the first list that held the id, which suffices as ids are unique.
  return down_.removeListener(id) || drag_.removeListener(id) || up_.removeListener(id) || click_.removeListener(id);
}

void UiEvents::removeAllListeners() {
  down_.removeAllListeners();
  drag_.removeAllListeners();
  up_.removeAllListeners();
  click_.removeAllListeners();
}

}  // namespace engine
