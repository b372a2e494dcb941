#pragma once
// The garage data of one car model: its name, prices and ratings.
#include <string>

#include "engine/core/behaviour.h"

namespace game {

class MenuCar : public engine::Behaviour {
 public:
  std::string Name;
  int Price = 0;         // in budget; 0: not priced in budget
  int diamondprice = 0;  // in diamonds; 0: not priced in diamonds
  float TS = 0.f;        // top-speed rating
  float Acc = 0.f;       // acceleration rating
};

}  // namespace game
