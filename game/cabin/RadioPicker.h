#pragma once
// The station list panel: one row per station of the station-set template, each with a
// toggle that enables the station. Rows are built one per frame the first time the
// panel is shown.
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/tracked.h"
#include "game/menu/StationListControls.h"

namespace game {

class RadioPicker : public StationListControls {
 public:
  engine::Template RadioParent;                 // the station-set template
  engine::Template RadioObjer;                  // one list row (carries a RadioToggle)
  engine::Ref<engine::SceneObject> MenuParent;  // receives the rows

  engine::Template StationSetTemplate() const override { return RadioParent; }
  // Display names of the template's stations, in station order.
  std::vector<std::string> stationNames() const;

  void onEnabled() override;

 private:
  engine::Routine BuildRows();
  engine::RoutineHandle building_;
};

}  // namespace game
