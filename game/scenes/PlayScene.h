#pragma once
// Assembly of the play scene: the road pool and its controller, traffic, the player's
// car, the roadside props and the HUD on "Canvas".
#include <memory>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/tracked.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "game/scenes/Props.h"
#include "game/scenes/RoadScenery.h"

namespace game {

class GetPath;

void buildPlayScene(engine::Scene& scene);

namespace play {

struct RoadPool {
  std::vector<engine::Ref<GetPath>> pieces;
  std::vector<engine::Ref<engine::MeshRenderer>> surfaces;
  std::shared_ptr<engine::Material> lowmat, highmat;  // for the surface switch on "Canvas"
  props::Palette palette;                             // the land's and the scenery's shared looks
  std::vector<RoadScenery::Piece> scenery;            // built while a piece is in use
};

RoadPool buildRoadPool(engine::Scene& scene);
std::vector<engine::Ref<engine::SceneObject>> buildTraffic(engine::Scene& scene, int count);
engine::SceneObject& buildPlayerCar(engine::Scene& scene);
// The HUD canvas named "Canvas" with its controllers, and what the road controller shows.
struct HudParts {
  engine::SceneObject* canvas = nullptr;
  engine::Ref<engine::UiText> KM, PTS, unlockedcityname;
  engine::Ref<engine::UiRawImage> cityfoto;
  engine::Ref<engine::SceneObject> RadarUI, HazardIcon, UnlockedObj, Daratl1, Daratl2;
  engine::Ref<engine::UiImage> radioIcon;  // the radio button's icon, lit while the radio plays
  // The pause menu's and the crash screen's shade: what is built on the canvas later and
  // belongs to the drive (the cabin's read-outs) goes in before it, so it is dimmed too.
  engine::SceneObject* shade = nullptr;
};
HudParts buildHud(engine::Scene& scene, const RoadPool& pool);
void buildEnvironment(engine::Scene& scene);
// The radio and dashboard on the car, the station set, hands, mirrors and the look-around.
void buildCabin(engine::Scene& scene, engine::SceneObject& car, const HudParts& hud);
// The OPTIONS button of the pause menu and the options panel with its station list.
void buildPauseOptions(engine::SceneObject& canvas);
// The controls hint of a desktop player's first drive.
void buildControlsHint(engine::SceneObject& canvas);

}  // namespace play
}  // namespace game
