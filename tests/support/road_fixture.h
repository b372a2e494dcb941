#pragma once
// Small play scenes built in code: a road pool of straight pieces, the road controller with
// its sign, notice and HUD objects, traffic cars with their sensors and signals, and a
// player car. Shared by the road, traffic and scoring tests.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/math.h"

namespace engine {
class Collider;
class Material;
class Text3D;
class UiRawImage;
class UiText;
}  // namespace engine

namespace game {
class AIC;
class AIFrontTrigger;
class AiRightTrigger;
class GetPath;
class PathFollover;
class RoadEngine;
class RoadEnv;
class SleepwithAlpha;
class TrafficSignal;
}  // namespace game

namespace test_support {

// A straight piece along +Z from its origin: control points at 0, length/2 and length.
engine::SceneObject& makeRoadPiece(engine::Engine& e, const std::string& name, int lanes, float length = 500.f);

struct TrafficCar {
  engine::SceneObject* root = nullptr;
  game::AIC* aic = nullptr;
  engine::SceneObject* body = nullptr;  // first child, moved by the lane offset
  engine::Collider* bodyCollider = nullptr;
  game::AIFrontTrigger* front = nullptr;
  game::AiRightTrigger* right = nullptr;
  game::TrafficSignal* leftSignal = nullptr;
  game::TrafficSignal* rightSignal = nullptr;
  engine::Text3D* plate = nullptr;
  std::shared_ptr<engine::Material> paint;
};

// Root with AIC and a physics body; body child with a sphere collider; under the body a
// front sensor box 6 m ahead, a right sensor box one lane (3.4 m) to the right, two
// signals with a lamp each and a plate. Built inactive unless `active`.
TrafficCar makeTrafficCar(engine::Engine& e, const std::string& name, engine::vec3 position, float speedLo = 20.f,
                          float speedHi = 20.f, bool active = false);

// An object tagged "Player" with a physics body, a solid box collider and the real player
// car component. `drives` false keeps the component disabled so tests set Speed by hand.
engine::SceneObject& makePlayerCar(engine::Engine& e, engine::vec3 position, bool drives = false);

// A camera tagged "MainCamera", for the camera shake.
engine::SceneObject& makeMainCamera(engine::Engine& e);

struct RoadSetup {
  int pieces = 22;
  int lanes = 3;
  int roadfloor = 0, roadceil = 9;
  float limit1 = 1e9f, limit2 = 1e9f;
  std::vector<float> distances{10.f, 20.f, 30.f, 45.f, 60.f};
  bool scenery = false;  // every piece gets two scenery sets and an accident scene
  int trafficCars = 0;   // inactive cars standing on the first piece, 40 m apart
  int quality = 2;
};

struct RoadScene {
  game::RoadEngine* road = nullptr;
  std::vector<engine::SceneObject*> pieces;
  std::vector<TrafficCar> cars;
  engine::UiText* km = nullptr;
  engine::UiText* pts = nullptr;
  engine::SceneObject* sign = nullptr;  // TabelaObj
  engine::Text3D* cityName = nullptr;
  engine::Text3D* cityKM = nullptr;
  engine::SceneObject* notice = nullptr;  // UnlockedObj
  engine::UiText* noticeName = nullptr;
  engine::UiRawImage* noticePicture = nullptr;
  game::SleepwithAlpha* noticeFader = nullptr;
  engine::SceneObject *daratl1 = nullptr, *daratl2 = nullptr, *diamond = nullptr, *warning = nullptr, *radar = nullptr,
                      *radarUI = nullptr, *hazard = nullptr;

  bool shown(engine::SceneObject* o) const;
  int shownPieces() const;
  int indexOf(const game::GetPath* piece) const;  // pool index, -1 when none
  game::RoadEnv* env(int piece) const;
};

// The road controller on "RoadEngine" with the pool and everything it shows. Nothing has
// started yet: the first runFrame runs its start-up.
RoadScene buildRoadScene(engine::Engine& e, const RoadSetup& setup = {});

constexpr double kFrame = 1.0 / 60.0;
void runFrames(engine::Engine& e, int n, double dt = kFrame);

}  // namespace test_support
