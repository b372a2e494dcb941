// The cabin of the play scene: dashboard read-outs and the in-car radio with its station
// set, the driver's hands, the mirrors with a rear-view camera, and the look-around.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "game/cabin/ChamRotator.h"
#include "game/cabin/HandToggle.h"
#include "game/cabin/HudnRadio.h"
#include "game/cabin/MirrorToggle.h"
#include "game/cabin/RadioButtonState.h"
#include "game/cabin/StationData.h"
#include "game/core/ObjectNames.h"
#include "game/driving/RadioHudControls.h"
#include "game/scenes/PlayScene.h"
#include "game/scenes/UiBuild.h"

namespace game::play {

using engine::Material;
using engine::SceneObject;
using engine::vec2;
using engine::vec3;
using engine::vec4;
namespace meshes = engine::meshes;

void buildCabin(engine::Scene& scene, SceneObject& car, const HudParts& hud) {
  scene.instantiate(stationSetTemplate(stationsFromSettings(scene.engine().settings())));

  // Dashboard read-outs along the bottom of the screen.
  SceneObject& canvas = *hud.canvas;
  auto& dash = ui::card(canvas, "Dashboard", {.anchor = {0.5f, 0.f}, .pos = {-40.f, 8.f}, .size = {420.f, 92.f}},
                        vec4(0.03f, 0.04f, 0.05f, 0.85f));
  dash.cornerRadius = ui::style::kButtonRadius;
  dash.raycastTarget = false;
  // Part of the drive: under the shade of the pause menu and the crash screen.
  if (hud.shade) dash.object().setSiblingIndex(hud.shade->siblingIndex());
  // The speed on the left over its unit, the radio's three lines on the right.
  auto& speed = ui::text(dash.object(), "SpeedText",
                         {.anchor = {0.f, 0.f}, .pos = {10.f, 24.f}, .size = {120.f, 58.f}, .pivot = {0.f, 0.f}}, "0",
                         {.size = 46.f, .color = vec4(0.5f, 0.95f, 1.f, 1.f)});
  ui::text(dash.object(), "KmhLabel",
           {.anchor = {0.f, 0.f}, .pos = {10.f, 4.f}, .size = {120.f, 18.f}, .pivot = {0.f, 0.f}}, "KM/H",
           {.size = 14.f});
  const auto line = [&](const char* name, float y, float height, const std::string& value, ui::TextLook look) {
    return &ui::text(dash.object(), name,
                     {.anchor = {0.f, 0.f}, .pos = {140.f, y}, .size = {270.f, height}, .pivot = {0.f, 0.f}}, value,
                     look);
  };
  auto& onOff = *line("RadioOnOffText", 58.f, 26.f, "Radio Off", {.size = 20.f, .color = vec4(1.f, 0.85f, 0.3f, 1.f)});
  auto& song = *line("SongName", 31.f, 26.f, "", {.size = 16.f});
  auto& mb = *line("RadioSpendedMB", 6.f, 22.f, "", {.size = 14.f, .color = vec4(0.7f, 0.75f, 0.8f, 1.f)});
  auto& rpmBack = ui::panel(dash.object(), "RpmBack", vec2(0.5f, 1.f), vec2(0.f, 4.f), vec2(420.f, 6.f),
                            vec4(0.15f, 0.15f, 0.18f, 1.f));
  rpmBack.raycastTarget = false;
  auto& rpmFill =
      ui::panel(rpmBack.object(), "RPMFill", vec2(0.f, 0.5f), vec2(0.f), vec2(420.f, 6.f), vec4(1.f, 0.4f, 0.1f, 1.f));
  rpmFill.object().get<engine::UiRect>()->pivot = vec2(0.f, 0.5f);
  rpmFill.fillMethod = engine::FillMethod::Horizontal;
  rpmFill.raycastTarget = false;

  // Radio volume in the side menu.
  if (SceneObject* items = canvas.findChild("SideMenu/ToggleItems")) {
    SceneObject& vol =
        ui::rect(*items, "VolSlider", vec2(0.f, 0.f), vec2(6.f, -16.f), vec2(225.f, 14.f), vec2(0.f, 1.f));
    auto& slider =
        ui::slider(vol, vec4(0.25f, 0.27f, 0.3f, 0.95f), vec4(0.95f, 0.7f, 0.15f, 1.f), vec4(0.92f, 0.92f, 0.95f, 1.f));
    slider.setRange(0.f, 1.f);
    slider.setValueWithoutNotify(0.8f);
    if (auto* controls = canvas.get<RadioHudControls>())
      slider.onValueChanged.addListener([controls](float) { controls->VolumeChanger(); });
  }

  auto& radio = car.add<HudnRadio>();
  radio.SpeedText = speed;
  radio.RadioOnOffText = onOff;
  radio.SongName = song;
  radio.RadioSpendedMB = mb;
  radio.RPMFill.reset(&rpmFill);
  radio.Steering.reset(car.findDescendant("SteeringWheel"));
  // Speedometer and rev counter on the dashboard, seen through the steering wheel. Each
  // dial faces the driver; its needle turns about the dial's axis (the needle holder's
  // local y), through the 270 degrees of the dial's scale.
  if (SceneObject* cabinRig = car.findChild("HorRotator/VerticalRotator/Cabin")) {
    const SceneObject* eyeObj = car.findDescendant("Eye");
    const float eyeY = eyeObj ? eyeObj->transform().localPosition().y : 1.25f;
    auto dialMat = Material::make("Dial", vec4(1.f));
    dialMat->texture = "gauge";
    dialMat->shader = "Unlit";
    auto needleMat = Material::make("Needle", vec4(1.f, 0.35f, 0.1f, 1.f));
    needleMat->shader = "Unlit";
    // One face turned toward the driver holds both dials, on a dark plate just behind them.
    SceneObject& cluster = cabinRig->createChild("Cluster");
    cluster.transform().setLocalPosition(vec3(-0.38f, eyeY - 0.12f, 0.56f));
    cluster.transform().setLocalEuler(vec3(-72.f, 0.f, 0.f));
    SceneObject& plate = cluster.createChild("Plate");
    plate.transform().setLocalPosition(vec3(0.f, -0.004f, 0.f));
    plate.add<engine::MeshRenderer>(meshes::share(meshes::box(vec3(0.3f, 0.004f, 0.125f))),
                                    Material::make("Cluster", vec4(0.08f, 0.08f, 0.09f, 1.f)));
    auto dial = [&](const char* name, float x) -> SceneObject& {
      SceneObject& g = cluster.createChild(name);
      g.transform().setLocalPosition(vec3(x, 0.f, 0.f));
      // The needle turns clockwise as seen by the driver, the dial picture's scale runs
      // anticlockwise: the face is the disc's underside turned up, which shows it mirrored.
      SceneObject& face = g.createChild("Face");
      face.transform().setLocalEuler(vec3(0.f, 0.f, 180.f));
      face.add<engine::MeshRenderer>(meshes::share(meshes::cylinder(0.05f, 0.004f, vec4(1.f), {24, true, true})),
                                     dialMat);
      SceneObject& pivot = g.createChild("Needle");
      pivot.transform().setLocalPosition(vec3(0.f, 0.004f, 0.f));
      SceneObject& arm = pivot.createChild("Arm");
      arm.add<engine::MeshRenderer>(
          meshes::share(meshes::box(vec3(0.004f, 0.002f, 0.04f), vec4(1.f), vec3(0.f, 0.f, 0.018f))), needleMat);
      return pivot;
    };
    radio.SpeedoMeter.reset(&dial("Speedometer", -0.075f));
    radio.RPMMeter.reset(&dial("RevCounter", 0.075f));
    radio.MaxSpeedAngle = 270.f;
    radio.MaxRPMAngle = 270.f;
  }
  radio.MaxSteerAngle = 450.f;
  SceneObject& staticObj = car.createChild("RadioStatic");
  auto& hiss = staticObj.add<engine::AudioSource>();
  hiss.playOnAwake = false;
  hiss.loop = true;
  hiss.clip = engine::tones::noise("static", 2.0, 0.25f, 0.2f, 11);
  hiss.setVolume(0.f);
  radio.radioParaSound.reset(&hiss);

  // The HUD's radio button shows the radio's own state.
  auto& buttonState = canvas.add<RadioButtonState>();
  buttonState.radio.reset(&radio);
  buttonState.icon = hud.radioIcon;
  buttonState.stationButtons.reset(canvas.findChild("SideMenu/ToggleItems/SlidingButtons"));

  // The driver's hands on the wheel and the mirrors, switched by the options.
  SceneObject* wheel = car.findDescendant("SteeringWheel");
  SceneObject& hands = (wheel ? *wheel : car).createChild(names::Hands);
  hands.setTag(tags::Hands);
  SceneObject& handMeshes = hands.createChild("HandMeshes");
  for (float x : {-0.165f, 0.165f}) {
    SceneObject& h = handMeshes.createChild("Hand");
    h.transform().setLocalPosition(vec3(x, 0.095f, -0.03f));  // ten to two on the rim, toward the driver
    h.transform().setLocalEuler(vec3(0.f, 0.f, x < 0.f ? -30.f : 30.f));
    h.add<engine::MeshRenderer>(meshes::share(meshes::box(vec3(0.08f, 0.11f, 0.05f))),
                                Material::make("Glove", vec4(0.12f, 0.1f, 0.09f, 1.f)));
  }
  hands.add<HandToggle>();

  // The rig's cabin, not the "Cabin" part of a car model (hidden from the driver's seat).
  SceneObject* cabin = car.findChild("HorRotator/VerticalRotator/Cabin");
  SceneObject& mirrors = (cabin ? *cabin : car).createChild(names::Mirrors);
  mirrors.setTag(tags::Mirrors);
  SceneObject& mirrorSet = mirrors.createChild("MirrorSet");
  SceneObject& inner = mirrorSet.createChild("RearView");
  // High in the middle of the windscreen, right of the driver's line of sight.
  const SceneObject* eye = car.findDescendant("Eye");
  const float eyeHeight = eye ? eye->transform().localPosition().y : 1.25f;
  inner.transform().setLocalPosition(vec3(0.f, eyeHeight + 0.17f, 0.66f));
  SceneObject& frame = mirrorSet.createChild("MirrorFrame");
  frame.transform().setLocalPosition(vec3(0.f, eyeHeight + 0.17f, 0.68f));
  frame.add<engine::MeshRenderer>(meshes::share(meshes::box(vec3(0.2f, 0.065f, 0.03f))),
                                  Material::make("MirrorFrame", vec4(0.08f, 0.08f, 0.09f, 1.f)));
  auto mirrorMat = Material::make("RearView", vec4(1.f));
  mirrorMat->texture = "RearView";
  inner.add<engine::MeshRenderer>(meshes::share(meshes::quad(vec2(0.18f, 0.05f))), mirrorMat);
  SceneObject& rearCam = mirrorSet.createChild("RearCamera");
  rearCam.transform().setLocalPosition(vec3(0.f, 1.5f, -0.5f));
  rearCam.transform().setLocalEuler(vec3(0.f, 180.f, 0.f));
  auto& rc = rearCam.add<engine::Camera>();
  rc.targetTexture = "RearView";
  rc.fieldOfView = 30.f;
  rc.aspect = 0.18f / 0.05f;
  rc.depth = -1.f;
  rc.farClip = 250.f;
  mirrors.add<MirrorToggle>();

  // Look around by dragging: turns the camera's holder.
  SceneObject& rota = scene.create(names::CamRota);
  rota.add<ChamRotator>();

  buildPauseOptions(canvas);
  buildControlsHint(canvas);
  if (SceneObject* hint = canvas.findChild("ControlsHint"); hint && hud.shade)
    hint->setSiblingIndex(hud.shade->siblingIndex());
}

}  // namespace game::play
