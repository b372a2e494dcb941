/*
 * Formats errors and app states as text, and turns a banner size, fixed or adaptive, into dp for a
 * given device.
 */
#include "sdk/mobileads/ad_types.h"

#include <algorithm>
#include <cmath>

#include "engine/device/device.h"
#include "sdk/core/sdk_host.h"

namespace sdk::mobileads {

std::string AdError::toString() const {
  return "Code: " + std::to_string(code) + ", Domain: " + domain + ", Message: " + message;
}

const char* toString(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }

AdSize AdSize::anchoredAdaptive(Orientation orientation, int width) {
  // Zero or any negative width becomes kFullWidth; the height stays 0 until resolve() picks it.
  AdSize s(width <= 0 ? kFullWidth : width, 0);
  s.adaptive_ = true;
  s.orientation_ = orientation;
  return s;
}

AdSize::Dp AdSize::resolve(const engine::Device& device) const {
  if (!adaptive_) return {width_, height_};
  const float scale = pixelsPerDp(device);
  const int w = device.width(), h = device.height();
  const int longSide = std::max(w, h), shortSide = std::min(w, h);
  // A square screen counts as landscape. A requested orientation overrides how the device is held.
  bool landscape = w >= h;
  if (orientation_ == Orientation::Landscape) landscape = true;
  if (orientation_ == Orientation::Portrait) landscape = false;
  const float screenWidthDp = (landscape ? longSide : shortSide) / scale;
  const float screenHeightDp = (landscape ? shortSide : longSide) / scale;
  Dp dp;
  dp.width = width_ == kFullWidth ? static_cast<int>(std::lround(screenWidthDp)) : width_;
  // A 1080 x 1920 portrait screen at 3 pixels per dp is 640 dp high: 15% is 96, capped to 90.
  dp.height = std::clamp(static_cast<int>(std::lround(screenHeightDp * 0.15f)), 50, 90);
  return dp;
}

}  // namespace sdk::mobileads
