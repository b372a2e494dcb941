// The player's car in the play scene: the driven body with its drivetrain, the driver's
// view, the sounds, the pass detectors and the garage models that GameCarPick chooses from.
#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/engine_synth.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builders.h"
#include "engine/store/store.h"
#include "game/core/ObjectNames.h"
#include "game/core/StoreKeys.h"
#include "game/driving/PassDetector.h"
#include "game/driving/PathFollover.h"
#include "game/menu/GameCarPick.h"
#include "game/menu/ResolutionFixer.h"
#include "game/menu/colorloader.h"
#include "game/scenes/CabinLayer.h"
#include "game/scenes/CarLamps.h"
#include "game/scenes/CarSounds.h"
#include "game/scenes/PlayScene.h"
#include "game/scenes/Props.h"
#include "game/scenes/WheelSpin.h"
#include "game/scenes/WorldData.h"

namespace game::play {

using engine::AudioSource;
using engine::Material;
using engine::SceneObject;
using engine::vec3;
using engine::vec4;
namespace meshes = engine::meshes;

namespace {

AudioSource& sound(SceneObject& car, const std::string& name, std::shared_ptr<engine::AudioClip> clip, bool loop,
                   float volume) {
  SceneObject& o = car.createChild(name);
  auto& s = o.add<AudioSource>(std::move(clip));
  s.loop = loop;
  s.playOnAwake = loop;
  s.setVolume(volume);
  return s;
}

void addMesh(SceneObject& parent, const std::string& name, engine::Mesh mesh, vec4 color, vec3 at = vec3(0.f)) {
  SceneObject& o = parent.createChild(name);
  o.transform().setLocalPosition(at);
  o.add<engine::MeshRenderer>(meshes::share(std::move(mesh)), Material::make(name, color));
}

}  // namespace

SceneObject& buildPlayerCar(engine::Scene& scene) {
  const WorldData& w = WorldData::get();
  const int count = static_cast<int>(w.cars.size());
  // The drivetrain is the chosen car's; a stored number outside the roster means car 0.
  int chosen = scene.engine().store().getInt(keys::CurrentCar);
  if (chosen < 0 || chosen >= count) chosen = 0;
  const CarData& data = w.cars[static_cast<size_t>(chosen)];

  SceneObject& car = scene.create("PlayerCar");
  car.setTag(tags::Player);
  auto& drive = car.add<PathFollover>();
  drive.MaxSpeed = data.maxSpeed;
  drive.GearCount = data.gears;
  drive.EngineTorq = data.torque;
  drive.Yigilma = data.drag;
  drive.BrakeForce = data.brake;
  drive.MinEngineRpm = data.rpmMin;
  drive.MaxEngineRpm = data.rpmMax;
  drive.EngineRpm = data.rpmMin;
  drive.GearShiftTime = data.shift;
  drive.maxWindSound = 0.6f;
  drive.CabinSoundStartSpeed = 50.f;
  drive.YOffset = 0.5f;
  drive.VerticalRotatorLimit = 4.f;
  drive.HorRotatorLimit = 3.f;
  car.add<engine::Body>();
  auto& hull = car.add<engine::Collider>();
  hull.size = data.size;
  hull.center = vec3(0.f, data.size.y * 0.5f, 0.f);

  // The models of the garage, one shown by GameCarPick.
  SceneObject& models = car.createChild("Models");
  std::vector<engine::Ref<SceneObject>> modelRefs;
  // One paint for every model: the garage's colour, applied by the colour loader.
  auto paint = Material::make("CarGame", vec4(data.color, 1.f));
  car.add<colorloader>().InCarColor = paint;
  for (int i = 0; i < count; ++i) {
    const CarData& c = w.cars[static_cast<size_t>(i)];
    const props::CarShape shape = props::shapeForName(c.name);
    SceneObject& m = models.addChild(props::carModel("Car " + std::to_string(i), c.size, paint, shape));
    WheelSpin::addTo(m, props::wheelRadius(shape));
    CarLamps::addTo(m).driver.reset(&drive);
    // Seen from the driver's seat the shell would wrap the camera: from inside only the
    // bonnet ahead of the dashboard shows; from outside (the camera set free) the whole car.
    std::vector<engine::MeshRenderer*> shell;
    if (SceneObject* body = m.findChild("Model")) body->collectInChildren(shell, true);
    for (engine::MeshRenderer* r : shell) r->shell = true;
    const float bonnet = c.size.z * 0.5f - 1.05f;
    SceneObject& hood = m.createChild("Bonnet");
    hood.transform().setLocalPosition(vec3(0.f, c.size.y * 0.62f, 1.05f + bonnet * 0.5f));
    hood.add<engine::MeshRenderer>(meshes::share(meshes::box(vec3(c.size.x, 0.12f, bonnet))), paint).cabin = true;
    m.setActive(false);
    modelRefs.emplace_back(m);
  }

  // Cabin motion: roll, then yaw, then the driver's eye.
  SceneObject& roll = car.createChild("HorRotator");
  SceneObject& yaw = roll.createChild("VerticalRotator");
  drive.HorRotator.reset(&roll);
  drive.VerticalRotator.reset(&yaw);
  SceneObject& cabin = yaw.createChild("Cabin");
  cabin.add<CabinLayer>();
  const float h = data.size.y;
  addMesh(cabin, "Dashboard", meshes::box(vec3(data.size.x * 0.9f, 0.35f, 0.6f)), vec4(0.23f, 0.22f, 0.21f, 1.f),
          vec3(0.f, h * 0.62f, 0.75f));
  addMesh(cabin, "Roof", meshes::box(vec3(data.size.x * 0.9f, 0.05f, 1.0f)), vec4(0.2f, 0.2f, 0.22f, 1.f),
          vec3(0.f, h * 0.86f + 0.36f, -0.1f));
  for (float x : {-1.f, 1.f})
    addMesh(cabin, "Pillar", meshes::box(vec3(0.035f, 0.55f, 0.035f)), vec4(0.15f, 0.15f, 0.16f, 1.f),
            vec3(x * data.size.x * 0.45f, h * 0.86f + 0.1f, 0.8f));
  // The wheel stands just in front of the driver, clear of the dashboard, so its upper
  // half shows at the bottom of the view. The column leans forward and down; the wheel
  // turns about the column (its local z), as the dashboard sets it from the steering.
  SceneObject& column = cabin.createChild("SteeringColumn");
  column.transform().setLocalPosition(vec3(-0.38f, h * 0.86f - 0.31f, 0.43f));
  column.transform().setLocalEuler(vec3(28.f, 0.f, 0.f));
  SceneObject& wheelRoot = column.createChild("SteeringWheel");
  SceneObject& face = wheelRoot.createChild("WheelFace");  // the meshes' axis (+y) along the column
  face.transform().setLocalEuler(vec3(90.f, 0.f, 0.f));
  const vec4 grip(0.04f, 0.04f, 0.045f, 1.f);
  addMesh(face, "Rim", meshes::torus(0.19f, 0.022f, vec4(1.f), 28, 8), grip);
  addMesh(face, "Hub", meshes::cylinder(0.055f, 0.05f, vec4(1.f), {12, true, true}), vec4(0.16f, 0.16f, 0.17f, 1.f));
  for (float side : {-1.f, 1.f})
    addMesh(face, "Spoke", meshes::box(vec3(0.14f, 0.02f, 0.035f)), grip, vec3(side * 0.1f, 0.f, 0.f));
  addMesh(face, "Spoke", meshes::box(vec3(0.035f, 0.02f, 0.14f)), grip, vec3(0.f, 0.f, 0.1f));

  SceneObject& eye = cabin.createChild("Eye");
  eye.transform().setLocalPosition(vec3(-0.38f, h * 0.86f, 0.05f));
  SceneObject& camObj = eye.createChild("Main Camera");
  camObj.setTag("MainCamera");
  auto& cam = camObj.add<engine::Camera>();
  camObj.add<ResolutionFixer>();  // every scene re-applies the stored resolution
  cam.fieldOfView = 60.f;
  cam.nearClip = 0.05f;
  cam.farClip = 600.f;
  camObj.add<engine::AudioListener>();

  // Headlight flash lamps, hidden until flashed.
  SceneObject& farlar = car.createChild(names::Farlar);
  farlar.transform().setLocalPosition(vec3(0.f, h * 0.5f, data.size.z * 0.5f + 0.05f));
  addMesh(farlar, "Beam", meshes::box(vec3(data.size.x * 0.8f, 0.15f, 0.05f)), vec4(1.f, 1.f, 0.85f, 1.f));
  auto& beam = farlar.add<engine::Light>();
  beam.type = engine::LightType::Spot;
  beam.range = 60.f;
  beam.intensity = 2.f;

  // Pass detectors: a traffic car sliding by close on either side.
  for (int side : {-1, 1}) {
    SceneObject& d = car.createChild(side < 0 ? "PassLeft" : "PassRight");
    auto& c = d.add<engine::Collider>();
    c.isTrigger = true;
    c.size = vec3(2.2f, 1.5f, data.size.z);
    c.center = vec3(side * (data.size.x * 0.5f + 1.1f), 0.8f, 0.f);
    d.add<PassDetector>().side = side;
  }

  // Sounds. The engine is synthesised from the drivetrain: the exhaust outside and the
  // intake side through the bulkhead, both on the car's own engine, their revs and load
  // set by CarSounds and their volumes by the drivetrain.
  const engine::synth::EngineVoice voice = engineVoiceFor(data);
  auto engineSound = [&](const std::string& name, float level, float exhaust, float volume) -> AudioSource& {
    AudioSource& s = sound(car, name, nullptr, true, volume);
    s.engineVoice = voice;
    s.engineVoice->level = level;
    s.engineVoice->exhaust = exhaust;
    if (s.activeAndEnabled()) s.play();
    return s;
  };
  drive.engineSoundTurbo.reset(&engineSound("EngineOut", 0.5f, std::min(1.f, voice.exhaust + 0.2f), 0.2f));
  drive.engineSoundCabin.reset(&engineSound("EngineCabin", 0.3f, std::max(0.f, voice.exhaust - 0.3f), 0.6f));
  drive.WindSound.reset(&sound(car, "Wind", engine::tones::noise("wind", 3.0, 0.3f, 0.9f, 7), true, 0.f));
  drive.GearSound.reset(&sound(car, "Gear", engine::tones::noise("gear", 0.12, 0.3f, 0.6f, 3), false, 0.5f));
  drive.ImpactSound.reset(&sound(car, "Impact", impactClip(), false, 1.f));
  auto& sounds = car.add<CarSounds>();
  sounds.car.reset(&drive);
  sounds.voice = voice;
  sounds.engineOut = drive.engineSoundTurbo;
  sounds.engineCabin = drive.engineSoundCabin;
  sounds.wind = drive.WindSound;
  sounds.tyres.reset(&sound(car, "Tyres", tyreClip(), false, 1.f));
  // The crash screen holds every sound but this one: the engine ticking over.
  AudioSource& idle = engineSound("CrashIdle", 0.35f, voice.exhaust, 0.8f);
  idle.stop();
  idle.playOnAwake = false;
  idle.ignoreGlobalPause = true;
  idle.engineVoice->load = 0.f;
  sounds.idle.reset(&idle);
  addUiClicks(scene);

  // Shows the garage's choice among the models; made before the HUD so it starts first.
  auto& pick = scene.create("CarPicker").add<GameCarPick>();
  pick.Cars = modelRefs;
  return car;
}

}  // namespace game::play
