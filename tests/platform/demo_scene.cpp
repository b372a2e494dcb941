/*
 * Builds one fixed scene from constants and sine curves, with nothing random in it. buildDemoScene
 * computes the road's centreline once and places the markings, kerbs, buildings, car and sign from
 * its points, so a change to the curve carries them along. Once the scene stands, DemoHud drives
 * it from the engine clock, changing the HUD and moving the camera, so the picture depends on how
 * far the clock has run.
 */
#include "demo_scene.h"

#include <cmath>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/text3d.h"
#include "engine/ui/ui.h"

namespace platform_test {

using namespace engine;

namespace {

// Turns the speed into the HUD text and the gauge, so frames differ as time goes on.
class DemoHud : public Behaviour {
 public:
  // Borrowed pointers to objects the engine holds. onFrame uses them unchecked, so all three must
  // be set before the first frame runs.
  UiText* speed = nullptr;
  UiImage* gauge = nullptr;
  Transform* cameraRig = nullptr;
  // Everything derives from the clock's time, not from the previous frame. The speed swings
  // between 20 and 100, so the gauge fills from about 0.17 to 0.83. The camera runs straight along
  // z at 12 units a second whatever the speed says, and at time 0 it stands where buildDemoScene
  // put it.
  void onFrame() override {
    const float t = static_cast<float>(clock().time());
    const int kmh = static_cast<int>(60.f + 40.f * std::sin(t));
    speed->text = std::to_string(kmh) + " km/h";
    gauge->setFillAmount(static_cast<float>(kmh) / 120.f);
    cameraRig->setPosition({0.f, 1.3f, -6.f + 12.f * t});
  }
};

// Gives 61 points, 10 apart in z, from 0 to 600. The sideways swing is scaled up over the first 60
// units so the road leaves the origin straight; the factor reaches 1 at z = 60, so there is no
// kink. At z = 30 it is one half, giving x of about 1.7.
std::vector<vec3> roadLine() {
  std::vector<vec3> p;
  for (int i = 0; i <= 60; ++i) {
    const float z = static_cast<float>(i) * 10.f;
    p.push_back({18.f * std::sin(z / 160.f) * (z > 60.f ? 1.f : z / 60.f), 0.f, z});
  }
  return p;
}

// Shifts a line sideways, positive to the right when looking along it. The direction at a point
// comes from both its neighbours, or from the single one at either end, so corners stay smooth.
// The 0.02 lift keeps markings from lying in the road's own plane and flickering against it.
std::vector<vec3> offset(const std::vector<vec3>& line, float side) {
  std::vector<vec3> out;
  for (size_t i = 0; i < line.size(); ++i) {
    const vec3 a = line[i > 0 ? i - 1 : i], b = line[i + 1 < line.size() ? i + 1 : i];
    const vec3 right = safeNormalize(glm::cross(kWorldUp, b - a));
    out.push_back(line[i] + right * side + vec3(0.f, 0.02f, 0.f));
  }
  return out;
}

void add(Engine& e, const std::string& name, Mesh mesh, std::shared_ptr<Material> m, vec3 pos = vec3(0.f)) {
  SceneObject& o = e.create(name);
  o.transform().setPosition(pos);
  o.add<MeshRenderer>(meshes::share(std::move(mesh)), std::move(m));
}

}  // namespace

void buildDemoScene(Engine& e) {
  RenderSettings& rs = RenderSettings::of(e);
  rs.fog = true;
  rs.fogColor = {0.75f, 0.8f, 0.86f, 1.f};
  rs.fogStartDistance = 20.f;
  rs.fogEndDistance = 350.f;
  auto sky = Material::make("Sky");
  sky->setColor("_SkyTint", {0.25f, 0.45f, 0.85f, 1.f});
  sky->setColor("_HorizonColor", {0.78f, 0.84f, 0.92f, 1.f});
  sky->setColor("_GroundColor", {0.35f, 0.36f, 0.3f, 1.f});
  rs.skybox = sky;
  rs.ambientSkyColor = {0.45f, 0.5f, 0.6f, 1.f};
  rs.ambientEquatorColor = {0.35f, 0.36f, 0.38f, 1.f};
  rs.ambientGroundColor = {0.2f, 0.19f, 0.17f, 1.f};

  SceneObject& sunObj = e.create("Sun");
  sunObj.transform().setEuler({45.f, -30.f, 0.f});
  Light& sun = sunObj.add<Light>(LightType::Directional);
  sun.color = {1.f, 0.95f, 0.85f, 1.f};
  sun.intensity = 0.8f;
  sun.castShadows = true;

  SceneObject& camObj = e.create("Main Camera");
  camObj.setTag("MainCamera");
  camObj.transform().setPosition({0.f, 1.3f, -6.f});
  camObj.transform().setEuler({6.f, 5.f, 0.f});
  Camera& cam = camObj.add<Camera>();
  // Beyond both the fog's end at 350 and the last road point at 600.
  cam.farClip = 800.f;
  cam.fieldOfView = 60.f;

  const std::vector<vec3> line = roadLine();
  add(e, "Ground", meshes::box({2000.f, 0.02f, 2000.f}, vec4(1.f), {0.f, -0.03f, 500.f}),
      Material::make("grass", {0.33f, 0.52f, 0.25f, 1.f}));
  add(e, "Road", meshes::ribbon(line, 5.6f, 5.6f), Material::make("asphalt", {0.28f, 0.28f, 0.3f, 1.f}));
  auto paint = Material::make("paint", {0.95f, 0.95f, 0.92f, 1.f});
  // Three lanes: two dashed dividers, solid edges.
  for (float side : {-1.87f, 1.87f}) {
    const std::vector<vec3> l = offset(line, side);
    // Each segment is painted over its first 45 percent, so about 4.5 units of dash are followed
    // by 5.5 of gap.
    for (size_t i = 0; i + 1 < l.size(); ++i) {
      const vec3 a = l[i], b = glm::mix(l[i], l[i + 1], 0.45f);
      add(e, "Dash", meshes::ribbon({a, b}, 0.08f, 0.08f), paint);
    }
  }
  for (float side : {-5.3f, 5.3f}) add(e, "Edge line", meshes::ribbon(offset(line, side), 0.1f, 0.1f), paint);
  auto kerb = Material::make("kerb", {0.7f, 0.7f, 0.68f, 1.f});
  for (float side : {-6.f, 6.f}) {
    Mesh k = meshes::ribbon(offset(line, side), 0.4f, 0.4f);
    for (auto& p : k.positions) p.y += 0.15f;
    add(e, "Kerb", std::move(k), kerb);
  }

  // Buildings and trees beside the road, thinning out into the fog.
  const vec4 walls[] = {{0.8f, 0.75f, 0.65f, 1.f}, {0.6f, 0.62f, 0.7f, 1.f}, {0.75f, 0.5f, 0.4f, 1.f}};
  auto trunk = Material::make("trunk", {0.4f, 0.28f, 0.18f, 1.f});
  auto leaves = Material::make("leaves", {0.2f, 0.45f, 0.2f, 1.f});
  for (int i = 0; i < 30; ++i) {
    // Every second point, 20 units apart; the last index is 58, inside the 61 points, so a higher
    // count needs a longer road.
    const vec3 c = line[static_cast<size_t>(i * 2)];
    const float side = i % 2 ? 1.f : -1.f;
    // Multiplying by 7 before the remainder shuffles the five heights without randomness: 6, 12,
    // 18, 9, 15, then again. The box is raised by half its height to stand on the road's level.
    const float h = 6.f + static_cast<float>((i * 7) % 5) * 3.f;
    add(e, "Building", meshes::box({8.f, h, 10.f}), Material::make("wall", walls[i % 3]),
        c + vec3(side * 16.f, h * 0.5f, 0.f));
    const vec3 t = c + vec3(side * 9.f, 0.f, 5.f);
    add(e, "Trunk", meshes::cylinder(0.2f, 2.f, vec4(1.f), {6, false, true}), trunk, t + vec3(0.f, 1.f, 0.f));
    // The crown spans 1.9 to 4.5 in height and so overlaps the top of the 2 unit trunk, leaving no
    // gap.
    add(e, "Crown", meshes::cylinder(1.3f, 2.6f, vec4(1.f), {6, false, true}), leaves, t + vec3(0.f, 3.2f, 0.f));
  }

  // A car ahead in the right lane, and a sign with its text.
  auto body = Material::make("body", {0.8f, 0.1f, 0.1f, 1.f});
  add(e, "Car", meshes::box({1.8f, 1.f, 4.2f}), body, line[3] + vec3(1.9f, 0.6f, 0.f));
  // The body's top is at 0.6 + 0.5 = 1.1, which is also the cabin's underside at 1.4 - 0.3.
  add(e, "Cabin", meshes::box({1.6f, 0.6f, 2.2f}), body, line[3] + vec3(1.9f, 1.4f, -0.3f));
  auto lamp = Material::make("lamp", {0.3f, 0.f, 0.f, 1.f});
  lamp->setColor("_EmissionColor", {1.f, 0.2f, 0.1f, 1.f});
  for (float x : {-0.7f, 0.7f})
    add(e, "Lamp", meshes::box({0.3f, 0.2f, 0.05f}), lamp, line[3] + vec3(1.9f + x, 0.8f, -2.12f));
  auto board = Material::make("board", {0.1f, 0.35f, 0.75f, 1.f});
  const vec3 signPos = line[5] + vec3(-8.f, 3.5f, 0.f);
  add(e, "Sign", meshes::box({4.f, 1.6f, 0.1f}), board, signPos);
  // Centred 1.3 above the road's level, the post runs from 0.2 below it to 2.8, just into the
  // board's lower edge at 2.7.
  add(e, "Post", meshes::cylinder(0.08f, 3.f, vec4(1.f)), kerb, signPos + vec3(0.f, -2.2f, 0.f));
  SceneObject& signText = e.create("Sign text");
  // The board's near face is 0.05 from its centre, so the text floats 0.01 in front, on the side
  // the camera comes from.
  signText.transform().setPosition(signPos + vec3(0.f, 0.f, -0.06f));
  Text3D& text = signText.add<Text3D>("KORVANTA 12");
  text.anchor = TextAnchor::MiddleCenter;
  text.alignment = TextAlignment::Center;
  text.characterSize = 0.6f;
  text.fontSize = 8;

  // HUD.
  SceneObject& canvasObj = e.create("Canvas");
  UiCanvas& canvas = canvasObj.add<UiCanvas>();
  canvas.referenceResolution = {1280.f, 720.f};
  canvas.matchWidthOrHeight = 0.5f;
  // Both anchors are the same point, so sizeDelta is the full size and the position is an offset
  // from that corner or edge of the canvas. Offsets are therefore negative from the right and the
  // top.
  auto rect = [&](const std::string& name, vec2 anchor, vec2 pos, vec2 size) -> SceneObject& {
    SceneObject& o = canvasObj.createChild(name);
    UiRect& r = o.add<UiRect>();
    r.anchorMin = r.anchorMax = anchor;
    r.sizeDelta = size;
    r.setAnchoredPosition(pos);
    return o;
  };
  UiImage& panel = rect("Panel", {1.f, 0.f}, {-150.f, 90.f}, {260.f, 140.f}).add<UiImage>();
  panel.color = {0.f, 0.f, 0.f, 0.55f};
  panel.sprite = "RoundedPanel";
  UiImage& gauge = rect("Gauge", {1.f, 0.f}, {-210.f, 90.f}, {110.f, 110.f}).add<UiImage>();
  gauge.color = {0.2f, 0.9f, 0.4f, 1.f};
  gauge.sprite = "GaugeRing";
  gauge.fillMethod = FillMethod::Radial360;
  UiText& speed = rect("Speed", {1.f, 0.f}, {-85.f, 90.f}, {130.f, 60.f}).add<UiText>();
  speed.fontSize = 30.f;
  speed.bold = true;
  speed.alignment = TextAlign::MiddleCenter;
  UiText& title = rect("Title", {0.f, 1.f}, {220.f, -40.f}, {400.f, 50.f}).add<UiText>();
  title.text = "Km 12.5   Budget 1200";
  title.fontSize = 28.f;
  title.color = {1.f, 0.95f, 0.6f, 1.f};
  UiImage& pause = rect("Pause", {1.f, 1.f}, {-50.f, -50.f}, {60.f, 60.f}).add<UiImage>();
  pause.sprite = "Button";
  pause.color = {1.f, 1.f, 1.f, 0.8f};

  SceneObject& hudObj = e.create("Hud");
  DemoHud& hud = hudObj.add<DemoHud>();
  hud.speed = &speed;
  hud.gauge = &gauge;
  hud.cameraRig = &camObj.transform();

  // A steady hum so the mixer has something to play.
  SceneObject& engineSound = e.create("Engine sound");
  // The clip lasts one second, so it has to loop to remain steady.
  AudioSource& src = engineSound.add<AudioSource>(tones::hum("hum", 90.f, 1.0, 0.3f));
  src.loop = true;
  src.setVolume(0.5f);
}

// The caller owns the engine. No frame has run yet, so the speed text is still unset until the
// first one.
std::unique_ptr<Engine> makeDemoEngine() {
  auto e = std::make_unique<Engine>();
  buildDemoScene(*e);
  return e;
}

}  // namespace platform_test
