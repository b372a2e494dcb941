#pragma once
// The window rows of the options panel: window or full screen, vsync, the resolution
// (stepped through the display's sizes) and the frame cap. The buttons go to
// WindowSettings; this keeps their highlights and the resolution's text in step with
// what is in use, F11 included, while the panel is shown.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/device/device.h"

namespace engine {
class UiText;
}

namespace game {

class PickColor;

class WindowOptions : public engine::Behaviour {
 public:
  engine::Ref<PickColor> Windowed, FullScreen, VSync;
  std::vector<engine::Ref<PickColor>> Caps;  // in WindowSettings::kCaps order
  engine::Ref<engine::UiText> Resolution;

  void onStart() override;
  void onFrame() override;

  static std::string resolutionText(int width, int height);

 private:
  void refresh();
  engine::WindowMode shown_;
  std::string shownSize_;
  bool started_ = false;
};

}  // namespace game
