/*
 * Classifies the screen by its side ratio first and its diagonal second.
 */
#include "game/adnetworks/DeviceTypeChecker.h"

#include <algorithm>
#include <cmath>

#include "engine/device/device.h"

namespace game {

float DeviceTypeChecker::DeviceDiagonalSizeInInches(const engine::Device& device) {
  const float dpi = device.facts.dpi;
  const float w = static_cast<float>(device.width()) / dpi;
  const float h = static_cast<float>(device.height()) / dpi;
  return std::sqrt(w * w + h * h);
}

ENUM_Device_Type DeviceTypeChecker::GetDeviceType(const engine::Device& device) {
  const int longSide = std::max(device.width(), device.height());
  const int shortSide = std::min(device.width(), device.height());
  // Integer division drops the fraction: 2400 by 1080 gives 2, a phone at any diagonal, while 2048
  // by 1536 gives 1 and the diagonal decides. A zero side gives 0 instead of dividing by zero.
  const int ratio = shortSide > 0 ? longSide / shortSide : 0;
  const float diagonal = DeviceDiagonalSizeInInches(device);
  return ratio > 1 || diagonal <= 6.5f ? ENUM_Device_Type::Phone : ENUM_Device_Type::Tablet;
}

}  // namespace game
