/*
 * Swaps the pause menu's items for the options panel and back again. Open and Close do the swap,
 * with hidden_ remembering what was put aside in between, and the late frame check closes
 * everything once the pause menu itself is gone. Each path ends by tracing what changed.
 */
#include "game/scenes/PauseOptions.h"

#include "engine/core/engine.h"
#include "game/menu/Options.h"

namespace game {

void PauseOptions::Open() {
  engine::SceneObject* p = Panel.get();
  if (!p || p->activeSelf()) return;
  showPauseItems(false);
  p->setActive(true);
  traceChanges();
}

void PauseOptions::showPauseItems(bool on) {
  if (on) {
    // Objects destroyed in the meantime come back as null and are skipped.
    for (auto& item : hidden_)
      if (engine::SceneObject* o = item.get()) o->setActive(true);
    hidden_.clear();
    return;
  }
  if (engine::SceneObject* menu = PauseMenu.get())
    for (auto& child : menu->children())
      if (child->activeSelf()) {
        // Only active children are recorded, so items that were already hidden stay hidden on
        // return.
        hidden_.emplace_back(*child);
        child->setActive(false);
      }
}

void PauseOptions::Close() {
  engine::SceneObject* p = Panel.get();
  if (!p) return;
  if (engine::SceneObject* list = StationList.get(); list && list->activeSelf())
    if (auto* options = p->get<Options>()) options->ToggleRAdioStations();
  p->setActive(false);
  // Runs even if the menu is inactive, so its items are back when it next opens.
  showPauseItems(true);
  traceChanges();
}

void PauseOptions::onLateFrame() {
  engine::SceneObject* menu = PauseMenu.get();
  engine::SceneObject* p = Panel.get();
  engine::SceneObject* list = StationList.get();
  const bool open = (p && p->activeSelf()) || (list && list->activeSelf());
  if (open && menu && !menu->activeSelf()) Close();
  traceChanges();
}

void PauseOptions::traceChanges() {
  engine::SceneObject* p = Panel.get();
  engine::SceneObject* list = StationList.get();
  // The panel steps out of view (but stays active) while the station list is open.
  const int panel = p && p->activeSelf() && !(list && list->activeSelf());
  const int shownList = list && list->activeSelf();
  if (panel != panelShown_) {
    // -1 means nothing traced yet, so a panel that starts closed is recorded silently.
    if (panelShown_ != -1 || panel) engine().trace("options", panel ? "open" : "closed");
    panelShown_ = panel;
  }
  if (shownList != listShown_) {
    if (listShown_ != -1 || shownList) engine().trace("stations", shownList ? "open" : "closed");
    listShown_ = shownList;
  }
}

}  // namespace game
