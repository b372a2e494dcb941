/*
 * Builds play scenes from code: each builder creates objects, adds components and wires the
 * pointers between them by hand. buildRoadScene relies on the piece and traffic car builders,
 * fills an inactive road controller and activates it last, so its start-up finds everything in
 * place. The structs handed back hold plain pointers into the engine's scene for tests to inspect,
 * so they are of use only while those objects exist.
 */
#include "support/road_fixture.h"

#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/quality_settings.h"
#include "engine/render/text3d.h"
#include "engine/ui/ui.h"
#include "game/driving/GetPath.h"
#include "game/driving/PathFollover.h"
#include "game/driving/RoadEngine.h"
#include "game/driving/RoadEnv.h"
#include "game/traffic/AIC.h"
#include "game/traffic/AIFrontTrigger.h"
#include "game/traffic/AiRightTrigger.h"
#include "game/traffic/TrafficSignal.h"
#include "game/ui/SleepwithAlpha.h"

namespace test_support {

using engine::SceneObject;
using engine::vec3;

SceneObject& makeRoadPiece(engine::Engine& e, const std::string& name, int lanes, float length) {
  SceneObject& piece = e.create(name);
  auto& path = piece.add<game::GetPath>();
  path.laner = lanes;
  for (int i = 0; i < 3; ++i) {
    SceneObject& cp = piece.createChild(name + "/cp" + std::to_string(i));
    // Local to the piece, so moving the piece carries its line along. With length 500 the points
    // sit at z = 0, 250 and 500.
    cp.transform().setLocalPosition(vec3(0.f, 0.f, length * 0.5f * static_cast<float>(i)));
    path.Path.emplace_back(&cp);
  }
  return piece;
}

namespace {

SceneObject& plain(engine::Engine& e, const std::string& name, bool active) {
  SceneObject& o = e.create(name);
  o.setActive(active);
  return o;
}

// Places a signal 2 m behind the parent's origin, with negative x on the left. Its lamp starts
// hidden and the component disabled, so a new car shows no signal until its driver turns one on.
game::TrafficSignal* makeSignal(SceneObject& parent, const std::string& name, float x) {
  SceneObject& s = parent.createChild(name);
  s.transform().setLocalPosition(vec3(x, 0.f, -2.f));
  SceneObject& lamp = s.createChild(name + "Lamp");
  lamp.setActive(false);
  auto& sig = s.add<game::TrafficSignal>();
  sig.setEnabled(false);
  return &sig;
}

}  // namespace

TrafficCar makeTrafficCar(engine::Engine& e, const std::string& name, vec3 position, float speedLo, float speedHi,
                          bool active) {
  TrafficCar car;
  SceneObject& root = e.create(name);
  // Stays inactive while it is filled, so the driver does not start before its sensors, signals
  // and plate are assigned below.
  root.setActive(false);
  root.transform().setPosition(position);
  car.root = &root;

  // Sensors, signals and plate hang under the body, not the root, so they shift sideways with it
  // when the lane offset moves it.
  SceneObject& body = root.createChild(name + "Body");
  car.body = &body;
  auto& sphere = body.add<engine::Collider>();
  sphere.shape = engine::ColliderShape::Sphere;
  sphere.radius = 1.2f;
  car.bodyCollider = &sphere;

  SceneObject& front = body.createChild(name + "Front");
  front.transform().setLocalPosition(vec3(0.f, 0.f, 6.f));
  auto& frontBox = front.add<engine::Collider>();
  frontBox.isTrigger = true;
  frontBox.size = vec3(1.6f, 2.f, 8.f);
  car.front = &front.add<game::AIFrontTrigger>();

  SceneObject& right = body.createChild(name + "Right");
  // One lane to the right of the body. On four lanes a car in lane 0 sits at -5.15, which puts the
  // sensor's centre at -1.75, close to lane 1 at -1.6, so a neighbour there is detected.
  right.transform().setLocalPosition(vec3(3.4f, 0.f, 0.f));
  auto& rightBox = right.add<engine::Collider>();
  rightBox.isTrigger = true;
  rightBox.size = vec3(1.6f, 2.f, 8.f);
  car.right = &right.add<game::AiRightTrigger>();

  car.leftSignal = makeSignal(body, name + "LeftSignal", -0.8f);
  car.rightSignal = makeSignal(body, name + "RightSignal", 0.8f);

  SceneObject& plate = body.createChild(name + "Plate");
  car.plate = &plate.add<engine::Text3D>("00 AA 000");
  // Shared with the AIC below, so a test can read the colour the driver picks through car.paint.
  car.paint = engine::Material::make(name + "Paint");

  root.add<engine::Body>();
  auto& aic = root.add<game::AIC>();
  // Equal limits, as in the defaults, leave the drawn cruising speed only one possible value, so
  // tests can compute distances from it.
  aic.SpeedLimits = {speedLo, speedHi};
  aic.myRight = car.right;
  aic.RightSignal = car.rightSignal;
  aic.LeftSignal = car.leftSignal;
  aic.myPlate = car.plate;
  aic.bodyColor = car.paint;
  aic.colors = {engine::vec4(1, 0, 0, 1), engine::vec4(0, 1, 0, 1), engine::vec4(0, 0, 1, 1)};
  car.aic = &aic;

  if (active) root.setActive(true);
  return car;
}

SceneObject& makePlayerCar(engine::Engine& e, vec3 position, bool drives) {
  SceneObject& car = e.create("PlayerCar");
  car.setTag("Player");
  car.transform().setPosition(position);
  car.add<engine::Body>();
  auto& box = car.add<engine::Collider>();
  box.size = vec3(1.8f, 1.4f, 4.4f);
  auto& pf = car.add<game::PathFollover>();
  if (!drives) pf.setEnabled(false);
  return car;
}

SceneObject& makeMainCamera(engine::Engine& e) {
  SceneObject& cam = e.create("Main Camera");
  cam.setTag("MainCamera");
  cam.add<engine::Camera>();
  return cam;
}

// Reads the object's own active flag, not its parents'. Null counts as not shown.
bool RoadScene::shown(SceneObject* o) const { return o && o->activeSelf(); }

int RoadScene::shownPieces() const {
  int n = 0;
  for (auto* p : pieces) n += p->activeSelf() ? 1 : 0;
  return n;
}

int RoadScene::indexOf(const game::GetPath* piece) const {
  for (size_t i = 0; i < pieces.size(); ++i)
    if (pieces[i]->get<game::GetPath>() == piece) return static_cast<int>(i);
  return -1;
}

// The index must lie within the pool, so filter out the -1 of indexOf first. There is a RoadEnv to
// find only when the scene was built with scenery.
game::RoadEnv* RoadScene::env(int piece) const { return pieces[static_cast<size_t>(piece)]->get<game::RoadEnv>(); }

RoadScene buildRoadScene(engine::Engine& e, const RoadSetup& setup) {
  engine::QualitySettings::of(e).setLevel(setup.quality);
  RoadScene s;

  SceneObject& ro = e.create("RoadEngine");
  ro.setActive(false);  // filled first, started by the first frame
  auto& road = ro.add<game::RoadEngine>();
  s.road = &road;

  // No piece is given a position here; laying them out one after another is left to the road
  // controller.
  for (int i = 0; i < setup.pieces; ++i) {
    SceneObject& piece = makeRoadPiece(e, "Road" + std::to_string(i), setup.lanes);
    if (setup.scenery) {
      auto& env = piece.add<game::RoadEnv>();
      for (int k = 0; k < 2; ++k) env.Envs.emplace_back(&piece.createChild("Env" + std::to_string(k)));
      SceneObject& kaza = piece.createChild("Kaza");
      kaza.setActive(false);
      env.Kaza = &kaza;
    }
    // Both lists grow in the same order, so at build time an index into pieces names the same
    // piece in road.Roads.
    road.Roads.emplace_back(piece.get<game::GetPath>());
    s.pieces.push_back(&piece);
  }
  road.roadfloor = setup.roadfloor;
  road.roadceil = setup.roadceil;
  road.limit1 = setup.limit1;
  road.limit2 = setup.limit2;
  road.Distances = setup.distances;
  // City name and picture sit at the index of their distance: with the defaults, 30 at index 2
  // goes with CITY2 and city2.png.
  for (size_t i = 0; i < setup.distances.size(); ++i) {
    road.Cities.push_back("CITY" + std::to_string(i));
    road.cityImg.push_back("city" + std::to_string(i) + ".png");
  }

  SceneObject& hud = e.create("HudTexts");
  s.km = &hud.createChild("KM").add<engine::UiText>();
  s.pts = &hud.createChild("PTS").add<engine::UiText>();
  road.KM = s.km;
  road.PTS = s.pts;

  s.sign = &plain(e, "TabelaObj", false);
  s.cityName = &s.sign->createChild("cityName").add<engine::Text3D>();
  s.cityKM = &s.sign->createChild("cityKM").add<engine::Text3D>();
  road.TabelaObj = s.sign;
  road.cityName = s.cityName;
  road.cityKM = s.cityKM;

  s.notice = &plain(e, "UnlockedObj", false);
  s.noticeName = &s.notice->createChild("name").add<engine::UiText>();
  s.noticePicture = &s.notice->createChild("picture").add<engine::UiRawImage>();
  s.noticeFader = &s.notice->add<game::SleepwithAlpha>();
  s.noticeFader->myelement = &s.notice->add<engine::UiRawImage>();
  road.UnlockedObj = s.notice;
  road.unlockedcityname = s.noticeName;
  road.cityfoto = s.noticePicture;

  s.daratl1 = &plain(e, "Daratl1", false);
  s.daratl2 = &plain(e, "Daratl2", false);
  s.diamond = &plain(e, "Diamond", false);
  s.warning = &plain(e, "Tabela", false);
  s.radar = &plain(e, "Radar", false);
  s.radarUI = &plain(e, "RadarUI", false);
  s.hazard = &plain(e, "HazardIcon", false);
  road.Daratl1 = s.daratl1;
  road.Daratl2 = s.daratl2;
  road.Diamond = s.diamond;
  road.Tabela = s.warning;
  road.Radar = s.radar;
  road.RadarUI = s.radarUI;
  road.HazardIcon = s.hazard;

  for (int i = 0; i < setup.trafficCars; ++i) {
    // Car i stands at z = 40 + 40 * i, so car 0 is at 40 and car 11 at 480; a thirteenth would be
    // at 520, past the end of a 500 m piece.
    TrafficCar car =
        makeTrafficCar(e, "Traffic" + std::to_string(i), vec3(0.f, 0.f, 40.f + 40.f * static_cast<float>(i)));
    road.TrafficCars.emplace_back(car.root);
    s.cars.push_back(car);
  }

  // Must come after all the assignments above, because the controller's start-up works on the
  // lists and references they fill.
  ro.setActive(true);
  return s;
}

void runFrames(engine::Engine& e, int n, double dt) {
  for (int i = 0; i < n; ++i) e.runFrame(dt);
}

}  // namespace test_support
