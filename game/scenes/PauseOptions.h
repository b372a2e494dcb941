#pragma once
// The options panel of the play scene, reached from the pause menu. It lies over the
// pause menu, whose own texts and buttons step aside meanwhile; when play goes on (RESUME, Escape) while it or its
// station list is still open, it closes them, the list first so its choice of stations is applied as DONE does.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace game {

class Options;

class PauseOptions : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> PauseMenu;
  engine::Ref<engine::SceneObject> Panel;  // carries Options
  engine::Ref<engine::SceneObject> StationList;

  void Open();   // the pause menu's OPTIONS button
  void Close();  // the panel's CLOSE button

  void onLateFrame() override;

 private:
  void traceChanges();
  void showPauseItems(bool on);
  std::vector<engine::Ref<engine::SceneObject>> hidden_;  // pause menu items put aside
  int panelShown_ = -1, listShown_ = -1;
};

}  // namespace game
