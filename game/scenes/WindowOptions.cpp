/*
 * Keeps the option rows current by comparing, not by being told: onFrame checks the device's mode
 * and the chosen resolution against what was last shown, and refresh rewrites the rows when they
 * differ.
 */
#include "game/scenes/WindowOptions.h"

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "game/menu/PickColor.h"
#include "game/scenes/WindowSettings.h"

namespace game {

std::string WindowOptions::resolutionText(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

void WindowOptions::onStart() { refresh(); }

void WindowOptions::onFrame() {
  const engine::WindowMode& now = engine().device().window();
  const glm::ivec2 size = WindowSettings::of(engine()).resolution();
  // The size is compared as well because resolution() can change while the window mode stays the
  // same.
  if (!started_ || !(now == shown_) || resolutionText(size.x, size.y) != shownSize_) refresh();
}

void WindowOptions::refresh() {
  const engine::WindowMode& mode = engine().device().window();
  highlightChoice(Windowed.get(), !mode.fullScreen);
  highlightChoice(FullScreen.get(), mode.fullScreen);
  highlightChoice(VSync.get(), mode.vsync);
  // Either list may be the shorter one. At a cap of 60 only Caps[1] is highlighted.
  for (size_t i = 0; i < Caps.size() && i < WindowSettings::kCaps.size(); ++i)
    highlightChoice(Caps[i].get(), WindowSettings::kCaps[i] == mode.frameCap);
  const glm::ivec2 size = WindowSettings::of(engine()).resolution();
  shownSize_ = resolutionText(size.x, size.y);
  if (auto* t = Resolution.get()) t->text = shownSize_;
  shown_ = mode;
  started_ = true;
}

}  // namespace game
