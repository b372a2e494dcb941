#pragma once
// Scene glue: the road controller only shows or hides the diamond, the radar, its warning
// sign and the distance sign; this puts them on the piece being driven each time the
// chain moves on, so they travel with that piece when the world is recentred.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/math/math.h"

namespace game {

class GetPath;
class RoadEngine;

class PropPlacer : public engine::Behaviour {
 public:
  struct Spot {
    engine::Ref<engine::SceneObject> prop;
    float t = 0.5f;           // along the piece's driving line
    float side = 0.f;         // metres right of the line (negative: left); scaled by lanes if sideOfRoad
    bool sideOfRoad = false;  // side is measured from the road's edge
    float yaw = 0.f;
  };
  engine::Ref<RoadEngine> road;
  std::vector<Spot> spots;

  void onLateFrame() override;

 private:
  void place(GetPath& piece);
  engine::Ref<GetPath> placedOn_;
};

}  // namespace game
