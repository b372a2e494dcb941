#include "game/scenes/WindowOptions.h"

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "game/menu/PickColor.h"
#include "game/scenes/WindowSettings.h"

namespace game {

namespace {

void highlight(PickColor* h, bool on) {
  if (!h) return;
  h->active = on;
  h->setEnabled(true);
}

}  // namespace

std::string WindowOptions::resolutionText(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

void WindowOptions::onStart() { refresh(); }

void WindowOptions::onFrame() {
  const engine::WindowMode& now = engine().device().window();
  const glm::ivec2 size = WindowSettings::of(engine()).resolution();
  if (!started_ || !(now == shown_) || resolutionText(size.x, size.y) != shownSize_) refresh();
}

void WindowOptions::refresh() {
  const engine::WindowMode& mode = engine().device().window();
  highlight(Windowed.get(), !mode.fullScreen);
  highlight(FullScreen.get(), mode.fullScreen);
  highlight(VSync.get(), mode.vsync);
  for (size_t i = 0; i < Caps.size() && i < WindowSettings::kCaps.size(); ++i)
    highlight(Caps[i].get(), WindowSettings::kCaps[i] == mode.frameCap);
  const glm::ivec2 size = WindowSettings::of(engine()).resolution();
  shownSize_ = resolutionText(size.x, size.y);
  if (auto* t = Resolution.get()) t->text = shownSize_;
  shown_ = mode;
  started_ = true;
}

}  // namespace game
