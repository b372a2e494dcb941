#pragma once
// The cities along the route: the buildings either side of the road where a destination
// begins (a skyline of several heights, walls with windows from the renderer's facade
// texture, lit at dusk) and the board that names the city. Shapes only; the city
// skyline behaviour puts them on the pieces of road where each city stands.
#include <memory>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "game/scenes/Land.h"
#include "game/scenes/WorldData.h"

namespace game::city {

// Window bays and floors of the facade texture ("@facade"): each tile
// holds kCells x kCells windows, one bay wide and one floor tall.
inline constexpr float kBay = 3.2f;
inline constexpr float kFloor = 3.5f;
inline constexpr int kCells = 8;

// Which part of the town a piece of road runs through: the piece where the city begins
// (its sign, the tall middle) or the one after it (the far side, thinning out).
enum class Stretch { Centre, FarSide };

// The city's look (the destination's look number, as the sky's): wall tints and roofs.
struct CityLook {
  engine::vec4 walls[4];
  engine::vec4 roof;
};
const CityLook& lookOf(int look);

// A stretch of town in the piece's own frame, standing on its land (landSeed: the piece's
// number) and never on the road or its shoulders, in one mesh per material:
struct Town {
  // Every building. Walls carry facade uvs (metres over bay and floor sizes); roofs and
  // plant rooms point at a plain corner of the texture.
  engine::Mesh buildings;
  // The town's ground (vertex coloured, the roadside furniture's material): a pavement
  // with its kerb along both shoulders, yards, lots and lawns behind it up to the
  // towers, the squares' paving, and the street lamps' posts. Laid over the land, never
  // under it.
  engine::Mesh ground;
  // What stands on it, the same material, for the finer detail steps: the squares'
  // fountains, benches with bins, bus shelters.
  engine::Mesh furniture;
  // Street trees along the pavement and round the squares (the vegetation's material, so
  // the city look tints them); and, for the finer detail steps, the trees in the gaps
  // between buildings and on the lawns.
  engine::Mesh trees, yardTrees;
  // The street lamps' heads, which glow at dusk.
  engine::Mesh lampHeads;
};
Town town(const RoadPieceData& piece, unsigned landSeed, unsigned seed, int look, Stretch stretch);

// Only the buildings of town().
engine::Mesh skyline(const RoadPieceData& piece, unsigned landSeed, unsigned seed, int look, Stretch stretch);

// Street lamps along both shoulders of a stretch: posts and arms (heads false), or only
// their lamp heads (heads true), which glow at dusk with the roadside lamps' material.
engine::Mesh streetLamps(const RoadPieceData& piece, Stretch stretch, bool heads);

// Where the pavement begins: its distance sideways (in x) from the driving line at z, so
// that its kerb keeps clear of the shoulder even where the road turns.
float pavementStart(const land::RoadLine& line, float z);

// The board where a city begins: white with a dark border on two posts, the city's name
// in a 3D text named "Name", readable by a driver coming along +Z. Parts: "Posts",
// "Border", "Board", "Name".
std::unique_ptr<engine::SceneObject> entranceSign(const std::string& name);

}  // namespace game::city
