// The road pool, the traffic cars and the scene's light and sky.
#include <cmath>
#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/path/path_curve.h"
#include "engine/physics/physics.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/render_settings.h"
#include "engine/render/text3d.h"
#include "game/core/ObjectNames.h"
#include "game/driving/GetPath.h"
#include "game/driving/RoadEnv.h"
#include "game/scenes/CarLamps.h"
#include "game/scenes/CarSounds.h"
#include "game/scenes/PlayScene.h"
#include "game/scenes/Props.h"
#include "game/scenes/RoadScenery.h"
#include "game/scenes/WheelSpin.h"
#include "game/scenes/WorldData.h"
#include "game/scenes/WorldLook.h"
#include "game/traffic/AIC.h"
#include "game/traffic/AIFrontTrigger.h"
#include "game/traffic/AiRightTrigger.h"
#include "game/traffic/TrafficSignal.h"

namespace game::play {

using engine::Collider;
using engine::Material;
using engine::SceneObject;
using engine::vec3;
using engine::vec4;

void buildEnvironment(engine::Scene& scene) {
  auto& rs = engine::RenderSettings::of(scene.engine());
  rs.fog = true;
  rs.fogColor = vec4(0.72f, 0.8f, 0.88f, 1.f);
  rs.fogStartDistance = 30.f;
  rs.fogEndDistance = 350.f;
  rs.ambientSkyColor = vec4(0.55f, 0.62f, 0.72f, 1.f);
  rs.ambientEquatorColor = vec4(0.45f, 0.48f, 0.5f, 1.f);
  rs.ambientGroundColor = vec4(0.3f, 0.3f, 0.28f, 1.f);
  auto sky = Material::make("Daytime", vec4(0.45f, 0.65f, 0.9f, 1.f));
  sky->setColor("_GroundColor", vec4(0.75f, 0.8f, 0.85f, 1.f));
  sky->setFloat("_Blend", 0.f);
  sky->setFloat("_AtmosphereThickness", 1.f);
  rs.skybox = sky;
  SceneObject& sun = scene.create("Sun");
  sun.transform().setEuler(vec3(50.f, -30.f, 0.f));
  auto& light = sun.add<engine::Light>();
  light.type = engine::LightType::Directional;
  light.color = vec4(1.f, 0.96f, 0.88f, 1.f);
  light.intensity = 1.1f;
  light.castShadows = true;  // where the quality level has shadows
  rs.sun = engine::Ref<engine::Light>(light);
}

RoadPool buildRoadPool(engine::Scene& scene) {
  const WorldData& w = WorldData::get();
  RoadPool pool;
  // The high-detail asphalt carries the renderer's procedural grain texture.
  auto highmat = Material::make("AsphaltHigh", vec4(0.3f, 0.3f, 0.32f, 1.f));
  highmat->texture = "@asphalt";
  auto lowmat = Material::make("AsphaltLow", vec4(0.27f, 0.27f, 0.28f, 1.f));
  pool.palette = props::Palette::make();
  SceneObject& roads = scene.create("Roads");
  for (size_t i = 0; i < w.roads.size(); ++i) {
    const RoadPieceData& data = w.roads[i];
    SceneObject& piece = roads.createChild("Road " + std::to_string(i));
    piece.setActive(false);  // the road controller shows the pieces in use
    auto& path = piece.add<GetPath>();
    path.laner = data.lanes;
    SceneObject& line = piece.createChild("Path");
    for (size_t k = 0; k < data.points.size(); ++k) {
      SceneObject& p = line.createChild("P" + std::to_string(k));
      p.transform().setLocalPosition(data.points[k]);
      path.Path.emplace_back(p);
    }
    engine::MeshRenderer* surface = nullptr;
    piece.addChild(props::roadSurface(data, &surface, highmat));
    pool.surfaces.emplace_back(surface);
    // The land and the roadside sets are built while the piece is in use (RoadScenery):
    // here only the places they go, so the road controller can show one set.
    RoadScenery::Piece stream;
    stream.piece.reset(&piece);
    stream.data = &data;
    stream.landSeed = static_cast<unsigned>(i);
    stream.landSlot.reset(&piece.createChild("Land"));

    auto& env = piece.add<RoadEnv>();
    for (size_t s = 0; s < data.sceneries.size(); ++s) {
      SceneObject& set = piece.createChild("Env " + data.sceneries[s]);
      // The first set stands until the road controller picks one: the piece a drive
      // starts on is laid without a pick.
      set.setActive(s == 0);
      env.Envs.emplace_back(set);
      stream.sets.push_back({engine::Ref<SceneObject>(set), data.sceneries[s], static_cast<unsigned>(i * 31 + s), {}});
    }
    pool.scenery.push_back(std::move(stream));
    if (data.accident) {
      SceneObject& kaza = piece.addChild(props::accidentScene(data.lanes));
      // The wreck blocks the left half of the road around the middle of the piece: the
      // scene sits on the driving line there, and the zone follows the line's heading.
      float tMid = 0.5f;
      for (int k = 0; k <= 1000; ++k) {
        float t = static_cast<float>(k) / 1000.f;
        if (std::fabs(engine::pointOnPath(data.points, t).z - 248.f) <
            std::fabs(engine::pointOnPath(data.points, tMid).z - 248.f))
          tMid = t;
      }
      const vec3 mid = engine::pointOnPath(data.points, tMid);
      const vec3 ahead = engine::pointOnPath(data.points, tMid + 0.01f) - mid;
      kaza.transform().setLocalPosition(vec3(mid.x, mid.y, 0.f));
      SceneObject& zone = kaza.createChild(names::AccidentZone);
      zone.setTag(tags::AccidentZone);
      zone.transform().setLocalPosition(vec3(-props::roadHalfWidth(data.lanes) * 0.5f, 1.f, 248.f));
      zone.transform().setLocalEuler(vec3(0.f, std::atan2(ahead.x, ahead.z) * 57.2957795f, 0.f));
      auto& c = zone.add<Collider>();
      c.size = vec3(props::roadHalfWidth(data.lanes), 2.f, 18.f);
      kaza.setActive(false);
      env.Kaza.reset(&kaza);
    }
    pool.pieces.emplace_back(path);
  }
  // The city looks' sun, land and lights (the fog and sun colours are the atmosphere's).
  auto& look = scene.create("WorldLook").add<WorldLook>();
  look.land = pool.palette.land;
  look.nature = pool.palette.nature;
  look.windows = pool.palette.windows;
  look.facades = pool.palette.facades;
  look.looks = {
      {vec3(50.f, -30.f, 0.f), vec4(1.f), vec4(1.f)},                                           // clear
      {vec3(36.f, 40.f, 0.f), vec4(1.14f, 1.0f, 0.7f, 1.f), vec4(1.08f, 1.f, 0.78f, 1.f)},      // dusty
      {vec3(66.f, 10.f, 0.f), vec4(0.8f, 0.9f, 0.86f, 1.f), vec4(0.82f, 0.9f, 0.86f, 1.f)},     // overcast
      {vec3(26.f, -60.f, 0.f), vec4(1.18f, 0.86f, 0.6f, 1.f), vec4(1.25f, 0.85f, 0.55f, 1.f)},  // warm, autumn
      {vec3(44.f, 150.f, 0.f), vec4(0.94f, 1.03f, 0.95f, 1.f), vec4(0.9f, 1.02f, 0.95f, 1.f)},  // hazy
  };
  look.sunset = {vec3(9.f, 200.f, 0.f), vec4(1.08f, 0.8f, 0.68f, 1.f), vec4(1.f, 0.78f, 0.66f, 1.f)};
  pool.lowmat = lowmat;
  pool.highmat = highmat;
  return pool;
}

namespace {

std::unique_ptr<SceneObject> signalLamp(const std::string& name, vec3 at) {
  auto s = SceneObject::make(name);
  s->transform().setLocalPosition(at);
  // The blinking state only: the car's lamp set lights the model's amber lamps from it.
  SceneObject& lit = s->createChild("Lit");
  lit.setActive(false);
  s->add<TrafficSignal>().setEnabled(false);
  return s;
}

}  // namespace

std::vector<engine::Ref<SceneObject>> buildTraffic(engine::Scene& scene, int count) {
  std::vector<engine::Ref<SceneObject>> cars;
  const std::vector<vec4> paints = {{0.8f, 0.1f, 0.1f, 1.f}, {0.1f, 0.3f, 0.7f, 1.f}, {0.9f, 0.9f, 0.9f, 1.f},
                                    {0.1f, 0.1f, 0.1f, 1.f}, {0.2f, 0.5f, 0.2f, 1.f}, {0.85f, 0.7f, 0.2f, 1.f},
                                    {0.5f, 0.5f, 0.55f, 1.f}};
  for (int i = 0; i < count; ++i) {
    SceneObject& car = scene.create("TrafficCar " + std::to_string(i));
    car.setActive(false);  // released one per frame by the road controller
    // Each car joins the first piece at the point nearest to where it stands: spread them
    // out ahead of the player.
    car.transform().setPosition(vec3(0.f, 0.f, 70.f + 47.f * static_cast<float>(i)));
    auto paint = Material::make("TrafficPaint", paints[static_cast<size_t>(i) % paints.size()]);
    // A mix of kinds: now and then a lorry or a bus.
    struct Kind {
      props::CarShape shape;
      vec3 size;
    };
    // The driving sizes stay two (car and lorry) so the traffic keeps its pace; the
    // models vary within them.
    const bool big = i % 4 == 3;
    const vec3 size = big ? vec3(2.4f, 2.8f, 9.f) : vec3(1.8f, 1.45f, 4.4f);
    const Kind kinds[] = {{props::CarShape::Sedan, {1.8f, 1.45f, 4.4f}},
                          {props::CarShape::Hatch, {1.74f, 1.5f, 4.2f}},
                          {props::CarShape::Van, {1.9f, 1.95f, 4.4f}},
                          {props::CarShape::Wagon, {1.8f, 1.42f, 4.4f}}};
    const Kind kind = big ? Kind{i % 8 == 7 ? props::CarShape::Bus : props::CarShape::Truck, vec3(2.45f, 2.9f, 9.f)}
                          : kinds[static_cast<size_t>(i) % std::size(kinds)];

    // Child 0 is the body the driver moves sideways in its lane.
    SceneObject& body = car.addChild(props::carModel("Body", kind.size, paint, kind.shape));
    WheelSpin::addTo(body, props::wheelRadius(kind.shape));
    addTrafficSound(body, big, i);
    auto& hull = body.add<Collider>();
    // Reaching a little below the road, so the headlight flash's ray (cast at road level
    // from the player car) meets it.
    hull.size = size + vec3(0.f, 0.5f, 0.f);
    hull.center = vec3(0.f, size.y * 0.5f - 0.25f, 0.f);

    auto& aic = car.add<AIC>();
    car.add<engine::Body>();
    aic.bodyColor = paint;
    aic.colors = paints;
    aic.SpeedLimits = size.z > 6.f ? std::vector<float>{13.f, 19.f} : std::vector<float>{16.f, 27.f};

    SceneObject& front = body.createChild("FrontSensor");
    auto& ft = front.add<Collider>();
    ft.isTrigger = true;
    ft.size = vec3(size.x * 0.8f, 1.5f, 16.f);
    ft.center = vec3(0.f, 1.f, size.z * 0.5f + 8.f);
    front.add<AIFrontTrigger>();

    SceneObject& right = body.createChild("RightSensor");
    auto& rt = right.add<Collider>();
    rt.isTrigger = true;
    rt.size = vec3(2.5f, 1.5f, size.z + 8.f);
    rt.center = vec3(3.5f, 1.f, 0.f);
    aic.myRight.reset(&right.add<AiRightTrigger>());

    // The signals drive the model's own amber lamps (front and rear) through its lamp set.
    SceneObject& left = body.addChild(signalLamp("Signal L", vec3(0.f)));
    SceneObject& rightLamp = body.addChild(signalLamp("Signal R", vec3(0.f)));
    aic.LeftSignal.reset(left.get<TrafficSignal>());
    aic.RightSignal.reset(rightLamp.get<TrafficSignal>());
    auto& lamps = CarLamps::addTo(body);
    lamps.leftSignal.reset(left.get<TrafficSignal>());
    lamps.rightSignal.reset(rightLamp.get<TrafficSignal>());

    SceneObject& plate = body.createChild("Plate");
    plate.transform().setLocalPosition(
        vec3(0.f, kind.shape == props::CarShape::Truck || kind.shape == props::CarShape::Bus ? 0.62f : 0.52f,
             -size.z * 0.5f - 0.1f));
    // No turn: a world text reads from its -Z side, which is where the car behind is.
    auto& text = plate.add<engine::Text3D>("34 KD 512");
    text.anchor = engine::TextAnchor::MiddleCenter;
    text.alignment = engine::TextAlignment::Center;
    text.characterSize = 0.12f;
    text.color = vec4(0.05f, 0.05f, 0.1f, 1.f);
    aic.myPlate.reset(&text);
    cars.emplace_back(car);
  }
  return cars;
}

}  // namespace game::play
