#include "game/menu/LevelButton.h"

#include "engine/ui/ui.h"
#include "game/menu/CityPanel.h"

namespace game {

void LevelButton::onStart() {
  // A city button that already takes taps keeps its one button.
  auto* button = object().get<engine::UiButton>();
  if (!button) button = &object().add<engine::UiButton>();
  engine::Ref<LevelButton> self(this);
  button->addListener([self] {
    if (auto* me = self.get()) me->go();
  });
}

void LevelButton::go() {
  if (auto* panel = prt.get()) panel->CityPicker(no);
}

}  // namespace game
