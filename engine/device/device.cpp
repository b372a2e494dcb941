/*
 * Holds the state that the game and the backend exchange. Requests are stored first and then
 * passed to a hook if one is set, so without a backend they are simply kept. Screenshots use no
 * hook: the backend polls for the request and the game polls for the result.
 */
#include "engine/device/device.h"

#include <algorithm>

namespace engine {

void Device::setResolution(int w, int h, bool fullScreen) {
  if (w <= 0 || h <= 0) return;
  width_ = w;
  height_ = h;
  fullScreen_ = fullScreen;
  if (onResolution) onResolution(w, h, fullScreen);
}

void Device::openLink(const std::string& url) {
  links_.push_back(url);
  if (onOpenLink) onOpenLink(url);
}

void Device::setWindow(const WindowMode& mode) {
  if (mode == window_) return;
  window_ = mode;
  if (onWindow) onWindow(window_);
}

std::vector<DisplayMode> Device::displayModes() const {
  // Nothing has looked at a display yet: the screen the facts describe.
  if (displayModes_.empty()) return {DisplayMode{facts.screenWidth, facts.screenHeight, displayRate_}};
  return displayModes_;
}

void Device::setDisplay(std::vector<DisplayMode> modes, int refreshRate) {
  // Sorting puts equal sizes side by side, which std::unique needs. Modes that differ only in
  // refresh rate collapse into one.
  std::sort(modes.begin(), modes.end(), [](const DisplayMode& a, const DisplayMode& b) {
    return a.width != b.width ? a.width > b.width : a.height > b.height;
  });
  modes.erase(std::unique(modes.begin(), modes.end(),
                          [](const DisplayMode& a, const DisplayMode& b) {
                            return a.width == b.width && a.height == b.height;
                          }),
              modes.end());
  displayModes_ = std::move(modes);
  displayRate_ = refreshRate > 0 ? refreshRate : 60;
}

int Device::frameCapFps() const {
  if (window_.frameCap == WindowMode::kCapDisplayRate) return displayRate_;
  // Other negative caps count as none: -5 gives 0.
  return std::max(0, window_.frameCap);
}

bool Device::takeScreenshotRequest() {
  const bool wanted = screenshotWanted_;
  // Cleared on reading, so several requests made before the backend looks give one screenshot.
  screenshotWanted_ = false;
  return wanted;
}

std::optional<ScreenshotResult> Device::takeScreenshotResult() {
  std::optional<ScreenshotResult> r = std::move(screenshotDone_);
  // A moved-from optional still holds a value; without the reset the next call would return an
  // emptied result.
  screenshotDone_.reset();
  return r;
}

}  // namespace engine
