#include "engine/device/device.h"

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

}  // namespace engine
