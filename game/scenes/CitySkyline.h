#pragma once
// Puts each destination's town on the road where the drive reaches it: the piece on which
// the city notice comes up carries the entrance sign and the middle of town (seen rising
// out of the haze from the piece before), the piece after it the far side. The pieces'
// own roadside sets step aside there. Built when a piece is laid, one merged mesh per
// material (buildings, ground and furniture, trees, lamp heads), carried by the piece as
// the world recentres, dropped when it is reused.
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/render/material.h"
#include "game/scenes/CityShapes.h"
#include "game/scenes/WorldData.h"

namespace game {

class GetPath;
class RoadEngine;

class CitySkyline : public engine::Behaviour {
 public:
  engine::Ref<RoadEngine> road;
  // The shipped data of road->Roads, by the same index (their shapes, for the land).
  const std::vector<RoadPieceData>* pieces = nullptr;
  // Shared by every town, so the dusk lights the rooms of all of them together (WorldLook).
  std::shared_ptr<engine::Material> facades;
  // The town's ground, its street furniture and the street lamps' posts; the lamps' heads
  // (the roadside lamps' glowing material); the trees (the vegetation's).
  std::shared_ptr<engine::Material> posts, lampHeads, trees;

  // The town a piece of road at `km` (the drive's distance while on it) runs through:
  // destination `city` and the stretch, or city -1 for open road.
  struct Stop {
    int city = -1;
    city::Stretch stretch = city::Stretch::Centre;
  };
  static Stop stopAt(const std::vector<float>& distances, float km);

  void onLateFrame() override;

 private:
  struct Placed {
    engine::Ref<GetPath> piece;
    float km = 0.f;
    engine::Ref<engine::SceneObject> town;
  };
  void lay(GetPath& piece, float km, const Stop& stop);
  std::vector<Placed> placed_;
};

}  // namespace game
