#pragma once
// The gadget sets of the garage cars: hazard lamps, pop-up headlights, a sunroof, a folding
// hard-top. Each is built onto a car model as the roster lists it.
#include "engine/core/scene_object.h"
#include "game/scenes/WorldData.h"

namespace game {

void addGadgets(engine::SceneObject& model, const CarData& car);
// The points the garage's gadget markers follow on the model ("HazarIconPoint" at the rear,
// "LightsIcon" at the front, "SunRoofPoint" over the roof), for the gadgets it has.
void addGadgetAnchors(engine::SceneObject& model, const CarData& car);

}  // namespace game
