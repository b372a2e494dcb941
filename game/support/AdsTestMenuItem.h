#pragma once
// A companion of the ads test panel's menu entry; it has no behaviour of its own.
#include "engine/core/behaviour.h"

namespace game {

class AdsTestMenuItem : public engine::Behaviour {};

}  // namespace game
