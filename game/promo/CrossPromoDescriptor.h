#pragma once
// The parsed cross-promotion descriptor.
#include <cstdint>
#include <vector>

#include "game/promo/AppItem.h"

namespace game {

struct CrossPromoDescriptor {
  int32_t AppsCount = 0;  // entries kept from the array (dropped ones not counted)
  int32_t Version = 0;    // not filled by the reader
  std::vector<AppItem> Items;
};

}  // namespace game
