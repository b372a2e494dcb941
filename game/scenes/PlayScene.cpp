#include "game/scenes/PlayScene.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/physics/physics.h"
#include "engine/render/render_settings.h"
#include "engine/render/text3d.h"
#include "game/core/ObjectNames.h"
#include "game/driving/Diamond.h"
#include "game/driving/MobileInputs.h"
#include "game/driving/PathFollover.h"
#include "game/driving/PointCollector.h"
#include "game/driving/RadarPen.h"
#include "game/driving/RoadEngine.h"
#include "game/driving/shakeControl.h"
#include "game/effects/AtmosphereDirector.h"
#include "game/effects/ColorFixer.h"
#include "game/effects/FogChanger.h"
#include "game/scenes/CitySkyline.h"
#include "game/scenes/PropPlacer.h"
#include "game/scenes/Props.h"
#include "game/scenes/WorldData.h"
#include "game/scenes/WorldLook.h"
#include "game/traffic/AIC.h"

namespace game {

using engine::SceneObject;
using engine::vec3;

namespace {

// Where on the route day turns to sunset: 7.5 km past the first city, about ten minutes
// into a first drive at cruising speed (well within its first half hour). Drives that
// start further on (a later start city, a continued drive) start at sunset.
constexpr float kSunsetKm = 17.5f;

engine::vec4 mix(const engine::vec4& a, const engine::vec4& b, float t) { return a + (b - a) * t; }

}  // namespace

void buildPlayScene(engine::Scene& scene) {
  const WorldData& w = WorldData::get();
  play::buildEnvironment(scene);
  play::RoadPool pool = play::buildRoadPool(scene);
  auto traffic = play::buildTraffic(scene, 9);

  // Roadside props that the road controller shows or hides, carried by the current piece.
  SceneObject& props = scene.create("RoadProps");
  SceneObject& diamond = props.addChild(props::diamond());
  diamond.add<Diamond>();
  auto& gem = diamond.add<engine::Collider>();
  gem.shape = engine::ColliderShape::Sphere;
  gem.radius = 1.6f;
  gem.isTrigger = true;
  gem.center = vec3(0.f, 1.f, 0.f);
  diamond.setActive(false);

  SceneObject& radar = props.createChild("Radar");
  auto& radarZone = radar.add<engine::Collider>();
  radarZone.isTrigger = true;
  radarZone.size = vec3(16.f, 4.f, 6.f);
  radarZone.center = vec3(0.f, 2.f, 0.f);
  SceneObject& post = radar.addChild(props::radar());
  post.transform().setLocalPosition(vec3(8.5f, 0.f, 0.f));
  auto& pen = radar.add<RadarPen>();
  pen.Flash.reset(post.findChild("Flash"));
  radar.setActive(false);

  SceneObject& warning = props.addChild(props::warningSign());
  warning.setActive(false);
  SceneObject& sign = props.addChild(props::distanceSign());
  sign.setActive(false);

  SceneObject& roadObj = scene.create(names::RoadEngine);
  auto& road = roadObj.add<RoadEngine>();
  SceneObject& car = play::buildPlayerCar(scene);
  play::HudParts hud = play::buildHud(scene, pool);

  road.Roads = pool.pieces;
  road.TrafficCars = traffic;
  for (size_t i = 0; i < w.cities.size(); ++i) {
    road.Distances.push_back(w.cities[i].distance);
    road.Cities.push_back(w.cities[i].name);
    road.cityImg.push_back("city_" + std::to_string(i));
  }
  road.roadfloor = w.roadfloor;
  road.roadceil = w.roadceil;
  road.limit1 = w.limit1;
  road.limit2 = w.limit2;
  road.TabelaObj.reset(&sign);
  road.cityName.reset(sign.findChild("cityName")->get<engine::Text3D>());
  road.cityKM.reset(sign.findChild("cityKM")->get<engine::Text3D>());
  road.UnlockedObj = hud.UnlockedObj;
  road.unlockedcityname = hud.unlockedcityname;
  road.cityfoto = hud.cityfoto;
  road.KM = hud.KM;
  road.PTS = hud.PTS;
  road.Daratl1 = hud.Daratl1;
  road.Daratl2 = hud.Daratl2;
  road.Diamond.reset(&diamond);
  road.Tabela.reset(&warning);
  road.Radar.reset(&radar);
  road.RadarUI = hud.RadarUI;
  road.HazardIcon = hud.HazardIcon;
  if (std::string problem = road.CheckSceneData(); !problem.empty()) engine::Log::error("PlayScene: " + problem);

  // The car, its controls, scoring and the traffic are handed the road and the car here.
  for (const auto& t : traffic)
    if (SceneObject* trafficCar = t.get())
      if (auto* aic = trafficCar->get<AIC>()) aic->rengine.reset(&road);
  if (auto* follower = car.get<PathFollover>()) {
    follower->rengine.reset(&road);
    follower->Farlar.reset(car.findChild(names::Farlar));
    if (SceneObject* canvas = hud.canvas) {
      if (auto* points = canvas->get<PointCollector>()) {
        points->player.reset(follower);
        points->re.reset(&road);
      }
      if (auto* inputs = canvas->get<MobileInputs>()) inputs->Player.reset(follower);
      if (auto* shake = canvas->get<shakeControl>()) shake->myCar.reset(follower);
    }
  }

  // The destination's look and the day / sunset fog. buildEnvironment made the "Daytime"
  // sky (the skybox) and the sun; the sunset sky is a warm copy of it.
  {
    auto& rs = engine::RenderSettings::of(scene.engine());
    std::shared_ptr<engine::Material> daySky = rs.skybox;
    auto sunsetSky = daySky->clone();
    sunsetSky->name = "Sunset";
    sunsetSky->mainColor = engine::vec4(0.42f, 0.36f, 0.55f, 1.f);
    sunsetSky->setColor("_HorizonColor", engine::vec4(0.98f, 0.62f, 0.38f, 1.f));
    sunsetSky->setColor("_GroundColor", engine::vec4(0.55f, 0.42f, 0.36f, 1.f));
    sunsetSky->setFloat("_AtmosphereThickness", 1.6f);

    SceneObject& atmo = scene.create("Atmosphere");
    auto& fixer = atmo.add<ColorFixer>();
    fixer.myRoadEngine.reset(&road);
    const ColorFixer::Look looks[] = {
        // CityNumber mod 5: fog, sun, sky thickness
        {engine::vec4(0.72f, 0.80f, 0.88f, 1.f), engine::vec4(1.00f, 0.96f, 0.88f, 1.f), 1.0f},  // clear
        {engine::vec4(0.82f, 0.78f, 0.66f, 1.f), engine::vec4(1.00f, 0.88f, 0.70f, 1.f), 1.4f},  // dusty
        {engine::vec4(0.58f, 0.65f, 0.74f, 1.f), engine::vec4(0.80f, 0.86f, 1.00f, 1.f), 2.2f},  // overcast
        {engine::vec4(0.88f, 0.72f, 0.60f, 1.f), engine::vec4(1.00f, 0.78f, 0.56f, 1.f), 0.7f},  // warm
        {engine::vec4(0.66f, 0.72f, 0.68f, 1.f), engine::vec4(0.94f, 0.98f, 0.90f, 1.f), 1.7f},  // hazy
    };
    fixer.setLooks(looks);
    fixer.SKyMat = daySky;
    fixer.sun = rs.sun;

    auto& fog = atmo.add<FogChanger>();
    fog.Daytime = daySky;
    fog.Sunset = sunsetSky;
    fog.sun = rs.sun;
    fog.daycolor = engine::vec4(0.72f, 0.80f, 0.88f, 1.f);  // = look 0, so a new drive doesn't flash
    fog.sunsetcolor = engine::vec4(0.90f, 0.64f, 0.48f, 1.f);
    fog.FogColor = engine::vec4(0.78f, 0.78f, 0.80f, 1.f);
    fog.sunclear = engine::vec4(1.00f, 0.96f, 0.88f, 1.f);
    fog.sunsunset = engine::vec4(1.00f, 0.56f, 0.30f, 1.f);

    // Each city keeps its own look at sunset too: its day colours, warmed.
    auto& director = atmo.add<AtmosphereDirector>();
    director.road.reset(&road);
    director.looks.reset(&fixer);
    director.fog.reset(&fog);
    director.sunsetAt = kSunsetKm;
    if (SceneObject* look = scene.engine().find("WorldLook"))
      if (auto* world = look->get<WorldLook>()) world->sunsetKm = kSunsetKm;
    director.sunsetSky = sunsetSky;
    for (const ColorFixer::Look& day : looks)
      director.sunsetLooks.push_back(
          {mix(day.fog, fog.sunsetcolor, 0.7f), mix(day.sun, fog.sunsunset, 0.75f), day.sky + 0.4f});
  }

  play::buildCabin(scene, car, hud);

  auto& placer = roadObj.add<PropPlacer>();
  placer.road.reset(&road);
  placer.spots = {
      {engine::Ref<SceneObject>(sign), 0.12f, 2.5f, true, 0.f},
      {engine::Ref<SceneObject>(warning), 0.3f, 1.5f, true, 0.f},
      {engine::Ref<SceneObject>(diamond), 0.55f, 1.75f, false, 0.f},
      {engine::Ref<SceneObject>(radar), 0.72f, 0.f, false, 0.f},
  };
  auto& towns = roadObj.add<CitySkyline>();
  towns.road.reset(&road);
  towns.pieces = &w.roads;
  towns.facades = pool.palette.facades;
  towns.posts = pool.palette.furniture;
  towns.lampHeads = pool.palette.windows;
  towns.trees = pool.palette.nature;
  // After the towns, which set a town piece's roadside aside before it is built.
  auto& scenery = roadObj.add<RoadScenery>();
  scenery.pieces = std::move(pool.scenery);
  scenery.palette = pool.palette;
}

}  // namespace game
