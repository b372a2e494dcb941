#pragma once
// Procedural low-poly models for the scenes: road pieces with their lane markings and
// roadside, scenery sets, cars, the accident scene, the diamond, the radar and signs. Each
// returns a detached object tree with mesh renderers; behaviours are added by the scene
// assembly.
#include <memory>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/scenes/CarShapes.h"
#include "game/scenes/WorldData.h"

namespace game::props {

// Lane width and the half width of the asphalt for a lane count.
float laneWidth();
float roadHalfWidth(int lanes);

// The asphalt of a piece, in the piece's own frame. Its renderer is returned through
// surface so its material can be switched.
std::unique_ptr<engine::SceneObject> roadSurface(const RoadPieceData& piece, engine::MeshRenderer** surface,
                                                 const std::shared_ptr<engine::Material>& asphalt);
// The markings, kerbs and verges of a piece in one mesh, and (on curves and climbs, from
// detail step 1) its crash barriers.
std::unique_ptr<engine::SceneObject> roadFurniture(const RoadPieceData& piece, int maxDetail = 3);

// The shared looks of the world, made once per play scene so the atmosphere can retint
// them (the land by the city look, lit windows at sunset).
struct Palette {
  std::shared_ptr<engine::Material> land, nature, built, windows, furniture;
  std::shared_ptr<engine::Material> facades;  // the towns' walls, windowed by a texture
  static Palette make();
};

// One roadside scenery set ("village", "fields", "forest", "town", "hills", "city",
// "industry"), placed either side of the road on the piece's land (landSeed: the piece's
// number); seed varies the layout. Detail steps above maxDetail are left out (the layout
// of the others stays the same).
std::unique_ptr<engine::SceneObject> scenery(const RoadPieceData& piece, const std::string& kind, unsigned seed,
                                             unsigned landSeed, const Palette& palette, int maxDetail = 3);
// The land of a piece (game/scenes/Land).
std::unique_ptr<engine::SceneObject> landOf(const RoadPieceData& piece, unsigned landSeed, const Palette& palette);

// A car model of a shape (game/scenes/CarShapes): body in the paint material, glass,
// trim, wheels (children "Model/Wheels/Wheel 0..3", which turn), lamps. Lamps are children
// named "LeftSignal", "RightSignal", "BrakeLights", "HeadLights" with their own materials.
std::unique_ptr<engine::SceneObject> carModel(const std::string& name, engine::vec3 size,
                                              const std::shared_ptr<engine::Material>& paint,
                                              CarShape shape = CarShape::Sedan);

std::unique_ptr<engine::SceneObject> accidentScene(int lanes);
std::unique_ptr<engine::SceneObject> diamond();
std::unique_ptr<engine::SceneObject> radar();
std::unique_ptr<engine::SceneObject> warningSign();
// A roadside board with two 3D texts named "cityName" and "cityKM".
std::unique_ptr<engine::SceneObject> distanceSign();

}  // namespace game::props
