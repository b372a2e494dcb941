#include "game/scenes/GameScenes.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/settings.h"
#include "engine/log/log.h"
#include "engine/overlay/overlay_list.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/store/store.h"
#include "game/adbase/AdSettings.h"
#include "game/ads/AdPolicySettings.h"
#include "game/ads/TimelineAdsController.h"
#include "game/core/ObjectNames.h"
#include "game/core/SceneNames.h"
#include "game/core/StoreKeys.h"
#include "game/effects/CamCast.h"
#include "game/effects/FollowMotionPath.h"
#include "game/effects/MotionPath.h"
#include "game/menu/MenuSettings.h"
#include "game/menu/ResolutionFixer.h"
#include "game/menu/Splash.h"
#include "game/scenes/AdLayer.h"
#include "game/scenes/LoadingScene.h"
#include "game/scenes/MenuScene.h"
#include "game/scenes/PlayScene.h"
#include "game/scenes/Props.h"
#include "game/scenes/UiBuild.h"
#include "game/scenes/WindowSettings.h"
#include "sdk/sdk_settings.h"

namespace game {

namespace {

using engine::vec2;

void buildSplash(engine::Scene& scene) {
  using engine::Material;
  using engine::SceneObject;
  using engine::vec3;
  using engine::vec4;
  // The ad layer comes first: its start-up reads "Show_Ads" before the splash writes it,
  // so a fresh install is seen as fresh.
  buildAdLayer(scene);
  auto& root = scene.create("Splash");
  auto& splash = root.add<Splash>();
  splash.Delay = 2.5f;
  // The splash's camera flight is the game's timeline: its own banner slot while it plays.
  root.add<TimelineAdsController>();

  auto& rs = engine::RenderSettings::of(scene.engine());
  rs.fog = true;
  rs.fogColor = vec4(0.08f, 0.09f, 0.11f, 1.f);
  rs.fogStartDistance = 10.f;
  rs.fogEndDistance = 45.f;
  rs.skybox = Material::make("SplashSky", vec4(0.1f, 0.11f, 0.14f, 1.f));
  SceneObject& light = scene.create("Light");
  light.transform().setEuler(vec3(50.f, 30.f, 0.f));
  auto& l = light.add<engine::Light>();
  l.type = engine::LightType::Directional;
  rs.sun = engine::Ref<engine::Light>(l);
  SceneObject& floor = scene.create("Floor");
  floor.add<engine::MeshRenderer>(
      engine::meshes::share(engine::meshes::cylinder(7.f, 0.1f, vec4(1.f), {40, true, true})),
      Material::make("Turntable", vec4(0.25f, 0.26f, 0.3f, 1.f)));
  // A car circling the turntable on a closed motion path.
  SceneObject& ring = scene.create("CarRing");
  auto& ringPath = ring.add<MotionPath>();
  ringPath.controlPoints = {vec3(0.f, 0.f, -4.f), vec3(4.f, 0.f, 0.f), vec3(0.f, 0.f, 4.f), vec3(-4.f, 0.f, 0.f),
                            vec3(0.f, 0.f, -4.f)};
  SceneObject& car = scene.adopt(props::carModel("SplashCar", vec3(1.8f, 1.4f, 4.4f),
                                                 Material::make("SplashPaint", vec4(0.75f, 0.08f, 0.08f, 1.f))));
  auto& mover = car.add<FollowMotionPath>();
  mover.motionPath.reset(&ringPath);
  mover.speed = 3.f;
  mover.loop = true;
  // The camera sweeps down over the turntable watching the car, landing as the menu loads.
  SceneObject& cam = scene.create("Main Camera");
  cam.setTag("MainCamera");
  cam.add<engine::Camera>().fieldOfView = 50.f;
  cam.add<ResolutionFixer>();  // every scene re-applies the stored resolution
  auto& flight = cam.add<CamCast>();
  for (vec3 p : {vec3(-12.f, 9.f, -14.f), vec3(-2.f, 6.f, -12.f), vec3(9.f, 4.f, -7.f), vec3(8.f, 2.5f, 3.f)}) {
    SceneObject& w = scene.create("FlightPoint");
    w.transform().setPosition(p);
    flight.Path.emplace_back(w);
  }
  flight.speed = 1.f / splash.Delay;  // reaches the last point as the splash hands over
  flight.LookAtTarget.reset(&car);
  auto& canvas = ui::canvas(scene, names::Canvas);
  ui::text(canvas, "Title", vec2(0.5f, 0.82f), vec2(0.f), vec2(900.f, 110.f), "KORVANTA", 96.f,
           vec4(1.f, 0.85f, 0.2f, 1.f));
}

}  // namespace

void applyStoredQuality(engine::Engine& engine) {
  // The options' quality choice is the level every later run draws at, from its first
  // frame; a "quality.level" in the settings (a benchmark, a test) goes before it.
  auto& store = engine.store();
  if (!store.hasKey(keys::Qual) || !engine.settings().raw("quality.level").is_null()) return;
  const int qual = store.getInt(keys::Qual);
  const int level = std::clamp(qual, 0, 2) + 1;
  if (level != qual + 1)
    engine::Log::warning("Qual " + std::to_string(qual) + " is not a quality index; drawing at level " +
                         std::to_string(level));
  engine::QualitySettings::of(engine).setLevel(level);
}

void registerScenes(engine::Engine& engine) {
  // Full-screen ads take the frame's input before anything else looks at it.
  engine::OverlayList::of(engine);
  // The stored window choices reach the device before a window opens; F11 and F12 work
  // in every scene.
  WindowSettings::of(engine);
  applyStoredQuality(engine);
  auto& scenes = engine.scenes();
  scenes.add(scene_names::Splash, buildSplash);
  scenes.add(scene_names::MainMenu, buildMainMenu);
  scenes.add(scene_names::Loading, buildLoading);
  scenes.add(scene_names::PlayScene, buildPlayScene);
}

void registerSettingsDefaults(engine::Engine& engine) {
  auto& settings = engine.settings();
  sdk::registerSdkSettings(settings);
  registerAdSettings(settings);
  registerAdPolicySettings(settings);
  registerMenuSettings(settings);
}

}  // namespace game
