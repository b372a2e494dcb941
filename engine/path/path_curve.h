#pragma once
// The one curve everything moves along: a Catmull-Rom spline through ordered control
// points, evaluated by t in [0, 1] with an equal share of t per section (t is not
// proportional to distance). Each end is extended by mirroring its neighbour; a path whose
// first and last points coincide wraps into a loop. For t > 1 the last section's cubic
// simply continues beyond the end, which callers use to look slightly ahead.
//
// Control points are given as points or as scene objects; object positions are read at
// every call (only the four points a section needs, plus the two ends), so a path follows
// its road piece when the piece moves.
#include <span>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/tracked.h"
#include "engine/math/math.h"

namespace engine {

using ControlPoints = std::vector<Ref<SceneObject>>;

vec3 pointOnPath(std::span<const vec3> points, float t);
vec3 pointOnPath(const ControlPoints& points, float t);

// The control points' current world positions (missing objects read as the origin).
void readControlPoints(const ControlPoints& points, std::vector<vec3>& out);

// Sum of straight steps between 20 * n samples (n control points).
float pathLength(std::span<const vec3> points);
float pathLength(const ControlPoints& points);

// Sets the object's world position to the point at t; its orientation is untouched.
void putOnPath(SceneObject& object, std::span<const vec3> points, float t);
void putOnPath(SceneObject& object, const ControlPoints& points, float t);

}  // namespace engine
