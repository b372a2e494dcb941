#pragma once
// Builds the land, the road's markings and barriers and the roadside scenery of a road
// piece only while the piece is in use (shown by the road controller), and frees them when
// the piece is dropped from the chain: the pool holds every piece of the route, but only
// three are ever on screen, and their meshes are most of what the play scene keeps. The roadside set the road
// controller picks is the only one built; the detail steps above the quality level are not kept (a change of level
// builds them again).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "game/scenes/Props.h"
#include "game/scenes/WorldData.h"

namespace game {

class RoadScenery : public engine::Behaviour {
 public:
  struct Set {
    engine::Ref<engine::SceneObject> slot;  // the object the road controller shows or hides
    std::string kind;
    unsigned seed = 0;
    engine::Ref<engine::SceneObject> content;  // built while wanted
  };
  struct Piece {
    engine::Ref<engine::SceneObject> piece;
    const RoadPieceData* data = nullptr;  // outlives the scene (WorldData)
    unsigned landSeed = 0;
    engine::Ref<engine::SceneObject> landSlot;
    engine::Ref<engine::SceneObject> land;  // the land with the road's markings and barriers
    std::vector<Set> sets;
  };
  std::vector<Piece> pieces;
  props::Palette palette;

  void onLateFrame() override;
  // What is built now: lands (with their road furniture) and roadside sets.
  size_t builtLands() const;
  size_t builtSets() const;

 private:
  void drop(engine::Ref<engine::SceneObject>& content);
  int detail_ = -1;
};

}  // namespace game
