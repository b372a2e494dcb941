#pragma once
// Phone or tablet, from the screen: picks the banner sizes of the first ad network.
#include <cstdint>

namespace engine {
class Device;
}

namespace game {

enum class ENUM_Device_Type : int32_t { Tablet = 0, Phone = 1, other = 2 };

class DeviceTypeChecker {
 public:
  // A long, narrow screen (long side at least twice the short one) or a small one (at
  // most 6.5 inches across) is a phone; anything else is a tablet.
  static ENUM_Device_Type GetDeviceType(const engine::Device& device);
  // Infinite when the platform reports no density.
  static float DeviceDiagonalSizeInInches(const engine::Device& device);
};

}  // namespace game
