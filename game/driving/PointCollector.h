#pragma once
// On "Canvas": turns close passes and radar fines into points, money and floating texts.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/tracked.h"

namespace game {

class PathFollover;
class RoadEngine;

class PointCollector : public engine::Behaviour {
 public:
  static constexpr int kRadarFine = 500;

  engine::Template PointObj;         // floating-text template
  engine::Ref<PathFollover> player;  // the player car; found by the tag "Player" when unset
  engine::Ref<RoadEngine> re;        // the road controller
  int point = 0;                     // runtime: last pass award
  int totalPoint = 0;                // runtime: pass awards of this drive

  // A pass on side (-1 or other), or the radar fine (side 5).
  void EarnPoint(int side);

  void onStart() override;

 private:
  void floatingText(float x, const std::string& text);
};

}  // namespace game
