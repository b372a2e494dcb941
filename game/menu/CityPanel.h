#pragma once
// The menu's city selection: every city up to one past the furthest reached becomes
// selectable (one per frame when the panel is first shown) and the furthest is chosen.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace engine {
class UiImage;
}

namespace game {

class CityPanel : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::SceneObject>> CityUIs;  // buttons in route order, each with a PickColor
  std::vector<std::string> Cities;                        // preview picture per city
  engine::Ref<engine::UiImage> CityImg;
  engine::Ref<engine::SceneObject> VurguArac;  // selection marker
  engine::Ref<engine::SceneObject> Selection;  // optional: a frame that moves with the marker and does not pulse
  int LastFinished = 0;                        // run time: highest selectable city

  void CityPicker(int x);

  void onEnabled() override;
  void onStart() override;

 private:
  engine::Routine SetUp();
  void showChoice(int x);
  void showLocks(int lastSelectable);
};

}  // namespace game
