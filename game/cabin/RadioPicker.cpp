#include "game/cabin/RadioPicker.h"

#include "engine/core/engine.h"
#include "engine/store/store.h"
#include "engine/ui/ui_controls.h"
#include "engine/ui/ui_graphic.h"
#include "game/cabin/RadioToggle.h"
#include "game/cabin/StationData.h"
#include "game/core/StoreKeys.h"

namespace game {

std::vector<std::string> RadioPicker::stationNames() const {
  std::vector<std::string> names;
  if (!RadioParent) return names;
  // A detached copy never joins a scene, so its stations never start.
  std::unique_ptr<engine::SceneObject> set = RadioParent();
  if (!set) return names;
  for (auto& c : set->children()) names.push_back(c->name());
  return names;
}

void RadioPicker::onEnabled() {
  engine::SceneObject* menu = MenuParent.get();
  if (!menu || !RadioObjer) return;
  // A build cut short (the panel was closed mid-way) carries on from the rows it made
  // rather than leaving the list short.
  stopRoutine(building_);
  if (menu->childCount() < stationNames().size()) building_ = startRoutine(BuildRows());
}

engine::Routine RadioPicker::BuildRows() {
  std::vector<std::string> names = stationNames();
  for (;;) {
    engine::SceneObject* menu = MenuParent.get();
    if (!menu || menu->childCount() >= names.size()) co_return;
    size_t i = menu->childCount();
    engine::SceneObject& row = engine().instantiate(RadioObjer, menu);
    row.transform().setLocalPosition(engine::vec3(0.f, -75.f * static_cast<float>(i), 0.f));
    row.transform().setLocalScale(engine::vec3(1.f));
    if (auto* t = row.get<RadioToggle>()) {
      int n = static_cast<int>(i);
      if (auto* label = t->RadioName.get()) label->text = names[i];
      t->radioNo = n;
      if (auto* toggle = t->iam.get()) toggle->setIsOnWithoutNotify(store().hasKey(keys::Radio(n)));
    }
    co_await engine::endOfFrame();
  }
}

}  // namespace game
