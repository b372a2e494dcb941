#include "game/menu/CityPanel.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/core/StoreKeys.h"
#include "game/menu/LevelButton.h"
#include "game/menu/PickColor.h"

namespace game {

void CityPanel::onEnabled() {
  // From the frame it opens the panel shows the city a drive starts from (the stored
  // start, or on the first opening the furthest selectable one the set-up will pick) and
  // which cities are locked.
  auto& s = store();
  const int count = static_cast<int>(CityUIs.size());
  const int reached = s.hasKey(keys::LastFinished) ? s.getInt(keys::LastFinished) : -1;
  const int selectable = reached >= 0 ? reached + 1 : -1;
  if (count > 0)
    showChoice(!started() && selectable >= 0 ? std::min(selectable, count - 1)
                                             : std::clamp(s.getInt(keys::CityStart), 0, count - 1));
  showLocks(selectable);
}

void CityPanel::onStart() {
  auto& s = store();
  if (!s.hasKey(keys::LastFinished)) {
    LastFinished = 0;
    return;
  }
  int reached = s.getInt(keys::LastFinished);
  if (reached < 0) {
    engine::Log::warning("LastFinished " + std::to_string(reached) + " is not a city; no city is selectable");
    LastFinished = 0;
    return;
  }
  LastFinished = reached + 1;
  startRoutine(SetUp());
}

void CityPanel::showLocks(int lastSelectable) {
  // A locked city says so, and what opens it; the scene gives each one its "Lock" line.
  for (size_t i = 0; i < CityUIs.size(); ++i)
    if (auto* button = CityUIs[i].get())
      if (auto* lock = button->findChild("Lock")) lock->setActive(static_cast<int>(i) > lastSelectable);
}

void CityPanel::showChoice(int x) {
  if (x < 0 || x >= static_cast<int>(CityUIs.size())) return;
  auto* button = CityUIs[static_cast<size_t>(x)].get();
  for (auto* marker : {VurguArac.get(), Selection.get()})
    if (marker && button) marker->transform().setPosition(button->transform().position());
  if (auto* img = CityImg.get())
    if (x < static_cast<int>(Cities.size())) img->sprite = Cities[static_cast<size_t>(x)];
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
  store().setInt(keys::CityStart, x);
  showChoice(x);
}

}  // namespace game
