#pragma once
// A path of control points in its object's local space, with tables precomputed from the
// curve so movers can go at an even pace: the curve's parameter t is shared equally by
// the sections whatever their length, so a mover needs distance -> t (uvLUT) to cover
// equal distances in equal steps, and t -> direction (xLUT, yLUT, zLUT) to face along it.
#include <vector>

#include "engine/anim/keyframe_curve.h"
#include "engine/core/behaviour.h"
#include "engine/math/math.h"

namespace game {

class MotionPath : public engine::Behaviour {
 public:
  std::vector<engine::vec3> controlPoints;  // local space
  int samples = 10;                         // per section for the tables; at least 2 is used
  bool looping = false;                     // runtime: first and last points coincide

  // Falls back to a 10 m straight segment when there are fewer than two points, then
  // builds the tables.
  void Init();
  // Builds the tables from the current control points.
  void Rebuild();
  bool built() const { return built_; }

  float length() const;                                 // curve length of the local control points
  engine::vec3 centerPoint() const;                     // average of the local control points
  float NormalizedUV(float uv) const;                   // normalised distance -> curve parameter
  engine::vec3 PointOnPath(float uv) const;             // world point at t = uv
  engine::vec3 PointOnNormalizedPath(float uv) const;   // world point at distance uv
  engine::vec3 NormalOnPath(float uv) const;            // world direction at t = uv
  engine::vec3 NormalOnNormalizedPath(float uv) const;  // world direction at distance uv

  void onStart() override { Init(); }

 private:
  engine::vec3 localDirection(float t) const;

  engine::KeyframeCurve uvLUT;
  engine::KeyframeCurve xLUT, yLUT, zLUT;
  bool built_ = false;
};

}  // namespace game
