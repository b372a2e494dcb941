#pragma once
// The silhouettes of the roster and of the traffic: each car is a side profile of its
// own (bonnet, glasshouse, boot) extruded across its width with bevelled edges, with
// glass, bumpers, wheels on their own objects (they turn), and lamps that light.
#include <string>

#include "engine/math/math.h"

namespace game::props {

enum class CarShape { Hatch, Sedan, Coupe, Roadster, Wagon, OldBeetle, OldLiner, Wedge, Van, Truck, Bus };

// The roster car's shape, from its name (falls back to a sedan).
CarShape shapeForName(const std::string& name);
const char* shapeName(CarShape s);

// Where a model's lamps are, in the car's frame, for the parts others add (turn signals).
struct LampSpots {
  engine::vec3 rearLeft, rearRight, frontLeft, frontRight;
};
LampSpots lampSpots(CarShape shape, engine::vec3 size);
float wheelRadius(CarShape shape);
// Beyond this many metres from the camera a wheel is drawn with its plainer shape.
constexpr float kFarWheel = 50.f;

}  // namespace game::props
