#pragma once
// The land either side of a road piece: a rolling height field that starts just below the
// shoulders and rises away from the road, never over it. Pieces meet seamlessly: the
// hills that every piece shares repeat every 500 m and each piece's own ones fade out
// toward its ends, where every road runs straight along z at height 0.
#include <memory>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "game/scenes/WorldData.h"

namespace game::land {

// The driving line of a piece as x and height by z (pieces run along +z from 0 to 500).
class RoadLine {
 public:
  explicit RoadLine(const RoadPieceData& piece);
  float xAt(float z) const;
  float yAt(float z) const;
  float halfWidth() const { return half_; }
  // Sideways distance from the line (in x) to where the land starts.
  float landStart() const { return half_ + kShoulder; }
  // Distance in x from the line at z (positive right of it).
  float sideOf(float x, float z) const { return x - xAt(z); }

  static constexpr float kShoulder = 2.2f;  // gravel beyond the kerb
  static constexpr float kStep = 2.5f;      // z spacing of the table

 private:
  std::vector<float> x_, y_;
  float half_ = 3.5f;
};

// How tall the land rolls on this piece (metres at the far edge).
float hilliness(const RoadPieceData& piece);

// Land height at (x, z) in the piece's frame; only meaningful off the road. seed is the
// piece's own number.
float heightAt(const RoadLine& line, float hills, unsigned seed, float x, float z);

// The land mesh of a piece, vertex coloured (grass, fields, rock), both sides.
engine::Mesh terrain(const RoadPieceData& piece, unsigned seed);

}  // namespace game::land
