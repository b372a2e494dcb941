#pragma once
// A road piece's driving line and its lane count. Everything that drives on the piece
// (the player car, traffic) reads these; the control points move with the piece.
#include "engine/core/behaviour.h"
#include "engine/path/path_curve.h"

namespace game {

class GetPath : public engine::Behaviour {
 public:
  engine::ControlPoints Path;  // ordered control points of the driving line
  int laner = 2;               // lanes on this piece (2, 3 or 4)
};

}  // namespace game
