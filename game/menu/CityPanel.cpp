#include "game/menu/CityPanel.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/menu/LevelButton.h"
#include "game/menu/PickColor.h"

namespace game {

void CityPanel::onStart() {
  auto& s = store();
  if (!s.hasKey("LastFinished")) {
    LastFinished = 0;
    return;
  }
  int reached = s.getInt("LastFinished");
  if (reached < 0) {
    engine::Log::warning("LastFinished " + std::to_string(reached) + " is not a city; no city is selectable");
    LastFinished = 0;
    return;
  }
  LastFinished = reached + 1;
  startRoutine(SetUp());
}

engine::Routine CityPanel::SetUp() {
  const int count = static_cast<int>(CityUIs.size());
  for (int i = 0; i < count; ++i) {
    if (i <= LastFinished)
      if (auto* button = CityUIs[static_cast<size_t>(i)].get()) {
        engine::Log::info(std::to_string(i));
        button->setName(std::to_string(i));
        if (auto* h = button->get<PickColor>()) {
          h->active = true;
          h->setEnabled(true);
        }
        auto& lb = button->add<LevelButton>();
        lb.prt = this;
        lb.no = i;
      }
    co_await engine::nextFrame();
  }
  // Past the last city there is no further button: the last one is the furthest.
  if (count > 0) CityPicker(std::min(LastFinished, count - 1));
}

void CityPanel::CityPicker(int x) {
  const int count = static_cast<int>(CityUIs.size());
  if (count > 0 && (x < 0 || x >= count)) {
    int fixed = std::clamp(x, 0, count - 1);
    engine::Log::warning("City " + std::to_string(x) + " is not on the panel; picking " + std::to_string(fixed));
    x = fixed;
  }
  store().setInt("CityStart", x);
  if (x < 0 || x >= count) return;
  if (auto* marker = VurguArac.get())
    if (auto* button = CityUIs[static_cast<size_t>(x)].get())
      marker->transform().setPosition(button->transform().position());
  if (auto* img = CityImg.get())
    if (x < static_cast<int>(Cities.size())) img->sprite = Cities[static_cast<size_t>(x)];
}

}  // namespace game
