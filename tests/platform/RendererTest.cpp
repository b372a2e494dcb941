// The GL renderer against its model: each test builds a small scene, draws it offscreen
// and reads the pixels back where the engine's own maths says things land.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "engine/log/log.h"
#include "engine/render/quality_settings.h"
#include "engine/render/text3d.h"
#include "gl_fixture.h"
#include "platform/sdl/scene_renderer.h"

namespace platform_test {
namespace {

std::shared_ptr<Material> unlit(vec4 c) {
  auto m = Material::make("unlit", c);
  m->shader = "unlit";
  return m;
}

TEST(Letterbox, KeepsTheAspectAndCentres) {
  struct Case {
    int w, h;
    float aspect;
    platform::Viewport want;
  } cases[] = {
      {1280, 720, 16.f / 9.f, {0, 0, 1280, 720}},
      {1000, 1000, 16.f / 9.f, {0, 218, 1000, 563}},  // bars above and below
      {2000, 720, 16.f / 9.f, {360, 0, 1280, 720}},   // bars left and right
      {640, 480, 0.f, {0, 0, 640, 480}},              // no aspect: the whole window
  };
  for (const Case& c : cases) {
    const platform::Viewport v = platform::letterbox(c.w, c.h, c.aspect);
    EXPECT_EQ(v.x, c.want.x) << c.w << "x" << c.h;
    EXPECT_EQ(v.y, c.want.y) << c.w << "x" << c.h;
    EXPECT_EQ(v.w, c.want.w) << c.w << "x" << c.h;
    EXPECT_EQ(v.h, c.want.h) << c.w << "x" << c.h;
  }
}

TEST_F(RenderTest, SunAndThreeColourAmbientLightTheFaces) {
  cam->transform().setPosition({0.f, 10.f, -10.f});
  cam->transform().lookAt({0.f, 0.f, 5.f});
  box("slab", {0.f, 0.f, 5.f}, {6.f, 1.f, 6.f}, vec4(1.f));
  const Frame& f = draw();
  // Top: sky ambient 0.3 + the sun 0.6 straight on. Front: equator ambient only.
  EXPECT_TRUE(near(f.at(project({0.f, 0.5f, 5.f})), rgb(vec4(0.9f)))) << f.at(project({0.f, 0.5f, 5.f}));
  EXPECT_TRUE(near(f.at(project({0.f, 0.f, 2.f})), rgb(vec4(0.2f)))) << f.at(project({0.f, 0.f, 2.f}));
  // Around it, the camera's clear colour.
  EXPECT_RGB(f.at(2, kH - 3), rgb(cam->clearColor));
}

TEST_F(RenderTest, FogMatchesTheModelForEveryMode) {
  RenderSettings& rs = RenderSettings::of(*e);
  rs.fog = true;
  rs.fogColor = {0.8f, 0.7f, 0.6f, 1.f};
  rs.fogStartDistance = 10.f;
  rs.fogEndDistance = 120.f;
  rs.fogDensity = 0.02f;
  const vec4 red(1.f, 0.f, 0.f, 1.f);
  // A red wall square to the camera; the screen centre sees its front at this distance.
  box("wall", {0.f, 2.f, 60.5f}, {400.f, 400.f, 1.f}, red, unlit(red));
  const float distance = 70.f;
  for (FogMode mode : {FogMode::Linear, FogMode::Exponential, FogMode::ExponentialSquared}) {
    rs.fogMode = mode;
    const float v = rs.fogVisibility(distance);
    ASSERT_GT(v, 0.05f);
    ASSERT_LT(v, 0.95f);
    const Frame& f = draw();
    EXPECT_TRUE(near(f.at(kW / 2, kH / 2), rgb(glm::mix(rs.fogColor, red, v))))
        << int(mode) << " " << f.at(kW / 2, kH / 2);
  }
  // Beyond the end, only the fog is seen.
  rs.fogMode = FogMode::Linear;
  e->find("wall")->transform().setPosition({0.f, 2.f, 400.f});
  EXPECT_RGB(draw().at(kW / 2, kH / 2), rgb(rs.fogColor));
}

// The shader's fog terms, worked out per vertex and clamped per pixel, against the
// engine's model of the fog, in every mode and past both ends of the linear span.
TEST(FogTerms, GiveTheModelsVisibility) {
  RenderSettings rs;
  rs.fog = true;
  struct Case {
    FogMode mode;
    float start, end, density;
  } cases[] = {
      {FogMode::Linear, 10.f, 120.f, 0.f},
      {FogMode::Linear, 0.f, 350.f, 0.f},
      {FogMode::Linear, 50.f, 50.f, 0.f},
      {FogMode::Exponential, 0.f, 0.f, 0.02f},
      {FogMode::ExponentialSquared, 0.f, 0.f, 0.013f},
  };
  for (const Case& k : cases) {
    rs.fogMode = k.mode;
    rs.fogStartDistance = k.start;
    rs.fogEndDistance = k.end;
    rs.fogDensity = k.density;
    const vec2 t = platform::fogTerms(1 + static_cast<int>(k.mode), vec3(k.start, k.end, k.density));
    for (float d : {0.f, 5.f, 49.f, 51.f, 70.f, 119.f, 200.f, 400.f}) {
      const float seen = k.mode == FogMode::Linear        ? d * t.x + t.y
                         : k.mode == FogMode::Exponential ? std::exp(-d * t.x)
                                                          : std::exp(-(d * t.x) * (d * t.x));
      EXPECT_NEAR(std::clamp(seen, 0.f, 1.f), rs.fogVisibility(d), 1e-4f) << int(k.mode) << " at " << d;
    }
  }
}

TEST_F(RenderTest, SkyIsAGradientFromTheSkyboxMaterial) {
  RenderSettings& rs = RenderSettings::of(*e);
  auto sky = Material::make("Sky");
  sky->setColor("_SkyTint", {0.1f, 0.3f, 0.8f, 1.f});
  sky->setColor("_HorizonColor", {0.9f, 0.9f, 1.f, 1.f});
  sky->setColor("_GroundColor", {0.3f, 0.25f, 0.2f, 1.f});
  sky->setFloat("_SunSize", 0.f);
  rs.skybox = sky;
  rs.fogColor = {0.5f, 0.5f, 0.5f, 1.f};
  cam->clear = CameraClear::Skybox;
  cam->transform().setPosition({0.f, 2.f, 0.f});
  {
    const Frame& f = draw();
    EXPECT_TRUE(near(f.at(kW / 2, kH - 1), rgb(sky->getColor("_SkyTint")))) << f.at(kW / 2, kH - 1);
    EXPECT_TRUE(near(f.at(kW / 2, kH / 2), rgb(sky->getColor("_HorizonColor")), 16)) << f.at(kW / 2, kH / 2);
    EXPECT_TRUE(near(f.at(kW / 2, 0), rgb(sky->getColor("_GroundColor")))) << f.at(kW / 2, 0);
  }
  // "_Blend" fogs the whole sky over.
  sky->setFloat("_Blend", 1.f);
  EXPECT_RGB(draw().at(kW / 2, kH - 1), rgb(rs.fogColor));
  // Without a skybox material the camera clears to its colour.
  rs.skybox = nullptr;
  EXPECT_RGB(draw().at(kW / 2, kH - 1), rgb(cam->clearColor));
}

TEST_F(RenderTest, TheSunsDiscShowsWhereTheSunIs) {
  auto sky = Material::make("Sky");
  sky->setColor("_SkyTint", {0.1f, 0.3f, 0.8f, 1.f});
  sky->setFloat("_SunSize", 0.08f);
  RenderSettings::of(*e).skybox = sky;
  cam->clear = CameraClear::Skybox;
  sun->transform().setEuler({10.f, 200.f, 0.f});  // low, ahead and a little to the left
  sun->color = {1.f, 0.9f, 0.5f, 1.f};
  const vec3 toSun = -sun->direction();
  const vec2 p = project(cam->transform().position() + toSun * 50.f);
  ASSERT_GT(p.x, 10.f);
  ASSERT_LT(p.x, kW - 10.f);
  const Frame& f = draw();
  const Rgb disc = f.at(p), beside = f.at(p + vec2(0.f, 30.f));
  EXPECT_GT(disc.r, 245) << disc;
  EXPECT_GT(disc.r + disc.g, beside.r + beside.g + 150) << disc << " " << beside;
  // Fogged over, the disc goes too.
  sky->setFloat("_Blend", 1.f);
  EXPECT_RGB(draw().at(p), rgb(RenderSettings::of(*e).fogColor));
}

TEST_F(RenderTest, AThickerAtmosphereRaisesTheHorizonHaze) {
  auto sky = Material::make("Sky");
  sky->setColor("_SkyTint", {0.1f, 0.3f, 0.8f, 1.f});
  sky->setColor("_HorizonColor", {0.9f, 0.9f, 1.f, 1.f});
  sky->setFloat("_SunSize", 0.f);
  RenderSettings::of(*e).skybox = sky;
  cam->clear = CameraClear::Skybox;
  const int y = kH / 2 + kH / 8;  // a little above the horizon
  sky->setFloat("_AtmosphereThickness", 0.5f);
  const Rgb thin = draw().at(kW / 2, y);
  sky->setFloat("_AtmosphereThickness", 2.5f);
  const Rgb thick = draw().at(kW / 2, y);
  EXPECT_GT(thick.r, thin.r + 20) << thin << " " << thick;  // closer to the pale horizon
}

// The camera's colour grading, as the lit and sky programs work it out.
Rgb graded(Rgb c) {
  const vec3 v = vec3(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)) / 255.f;
  const float l = glm::dot(v, vec3(0.299f, 0.587f, 0.114f));
  vec3 g = glm::mix(vec3(l), v, 1.25f);
  g = (g - 0.5f) * 1.12f + 0.5f;
  g = glm::clamp(g * vec3(1.05f, 1.f, 0.94f), 0.f, 1.f);
  return rgb(vec4(g, 1.f));
}

TEST_F(RenderTest, TheSkyIsGradedWithTheCameraWithAndWithoutItsClouds) {
  auto sky = Material::make("Sky");
  sky->setColor("_SkyTint", {0.2f, 0.4f, 0.8f, 1.f});
  sky->setColor("_HorizonColor", {0.8f, 0.85f, 0.9f, 1.f});
  sky->setFloat("_SunSize", 0.f);
  RenderSettings::of(*e).skybox = sky;
  cam->clear = CameraClear::Skybox;
  QualitySettings& q = QualitySettings::of(*e);
  // A row high in the sky and one just above the horizon, across the frame.
  const int rows[] = {kH - 10, kH / 2 + kH / 10};
  struct Level {
    int level;
    bool clouds;
  };
  for (const Level lv : {Level{0, false}, Level{3, true}}) {
    q.setLevel(lv.level);
    ASSERT_EQ(q.current().clouds, lv.clouds);
    for (const int y : rows) {
      cam->colourGrading = false;
      std::vector<Rgb> plain;
      for (int x = 0; x < kW; x += 16) plain.push_back(draw().at(x, y));
      cam->colourGrading = true;
      const Frame& f = draw();
      for (size_t i = 0; i < plain.size(); ++i) {
        const Rgb got = f.at(static_cast<int>(i) * 16, y);
        EXPECT_TRUE(near(got, graded(plain[i]), 3))
            << "level " << lv.level << " at " << i * 16 << "," << y << ": " << plain[i] << " graded " << got;
      }
    }
  }
  // The clouds are there at High: some of the upper sky is whiter than the clear sky.
  cam->colourGrading = false;
  q.setLevel(0);
  const Frame& clear = draw();
  std::vector<Rgb> bare;
  for (int x = 0; x < kW; x += 4) bare.push_back(clear.at(x, kH - 10));
  q.setLevel(3);
  const Frame& cloudy = draw();
  int whiter = 0;
  for (size_t i = 0; i < bare.size(); ++i) whiter += cloudy.at(static_cast<int>(i) * 4, kH - 10).r > bare[i].r + 20;
  EXPECT_GT(whiter, 0);
}

TEST_F(RenderTest, WindowsOfAnotherShapeAreLetterboxed) {
  Frame square(200, 200);
  e->device().setResolution(200, 200, false);
  e->runFrame(1.0 / 60);
  square.render(*renderer, *e);
  EXPECT_RGB(square.at(100, 3), (Rgb{0, 0, 0}));    // bar below
  EXPECT_RGB(square.at(100, 196), (Rgb{0, 0, 0}));  // bar above
  EXPECT_RGB(square.at(100, 100), rgb(cam->clearColor));
  EXPECT_RGB(square.at(0, 100), rgb(cam->clearColor));  // full width
}

TEST_F(RenderTest, CamerasDrawInDepthOrderIntoTheirViewportRects) {
  SceneObject& o = e->create("Overlay");
  Camera& right = o.add<Camera>();
  right.depth = 1.f;
  right.clear = CameraClear::SolidColor;
  right.clearColor = {0.f, 1.f, 0.f, 1.f};
  right.viewportRect = {0.5f, 0.f, 0.5f, 1.f};
  right.aspect = cam->aspect * 0.5f;  // so its half of the screen is not letterboxed again
  const Frame& f = draw();
  EXPECT_RGB(f.at(kW / 4, kH / 2), rgb(cam->clearColor));
  EXPECT_RGB(f.at(3 * kW / 4, kH / 2), (Rgb{0, 255, 0}));
}

TEST_F(RenderTest, TransparentMaterialsBlendOverWhatIsBehind) {
  box("back", {0.f, 2.f, 20.f}, {50.f, 50.f, 1.f}, vec4(0.f), unlit({0.f, 0.f, 1.f, 1.f}));
  box("glass", {0.f, 2.f, 5.f}, {4.f, 4.f, 0.1f}, vec4(0.f), unlit({1.f, 0.f, 0.f, 0.5f}));
  EXPECT_TRUE(near(draw().at(kW / 2, kH / 2), Rgb{128, 0, 128})) << frame->at(kW / 2, kH / 2);
}

TEST_F(RenderTest, TheCabinIsDrawnOverTheWorldFromInsideOnly) {
  // The car sits where the camera is; its dashboard 2 m ahead, a traffic car's corner
  // poking through it, nearer the eye, and a wall far behind.
  SceneObject& car = e->create("car");
  car.transform().setPosition(cam->transform().position());
  SceneObject& dash = car.createChild("dash");
  dash.transform().setLocalPosition({0.f, 0.f, 2.f});
  dash.add<MeshRenderer>(meshes::share(meshes::box({1.f, 1.f, 0.1f})), unlit({1.f, 0.f, 0.f, 1.f})).cabin = true;
  SceneObject& glass = car.createChild("glass");
  glass.transform().setLocalPosition({1.5f, 0.f, 2.5f});
  glass.add<MeshRenderer>(meshes::share(meshes::box({1.f, 1.f, 0.05f})), unlit({1.f, 1.f, 1.f, 0.5f})).cabin = true;
  SceneObject& body = car.createChild("body");
  body.transform().setLocalPosition({-1.5f, 0.f, 2.f});
  body.add<MeshRenderer>(meshes::share(meshes::box({1.f, 1.f, 0.1f})), unlit({1.f, 1.f, 0.f, 1.f})).shell = true;
  SceneObject& intruder = box("intruder", cam->transform().position() + vec3(0.f, 0.f, 1.6f), {0.3f, 0.3f, 0.3f},
                              vec4(0.f), unlit({0.f, 1.f, 0.f, 1.f}));
  box("wall", {0.f, 2.f, 30.f}, {200.f, 100.f, 1.f}, vec4(0.f), unlit({0.f, 0.f, 1.f, 1.f}));
  const vec3 eye = cam->transform().position();
  const Frame& f = draw();
  EXPECT_RGB(f.at(project(eye + vec3(0.f, 0.f, 2.f))), (Rgb{255, 0, 0}));  // the dashboard hides the intruder
  EXPECT_RGB(f.at(project(eye + vec3(0.f, 0.4f, 2.f))), (Rgb{255, 0, 0}));
  EXPECT_RGB(f.at(project(eye + vec3(0.f, 1.f, 2.f))), (Rgb{0, 0, 255}));            // the wall around it
  EXPECT_TRUE(near(f.at(project(eye + vec3(1.5f, 0.f, 2.5f))), Rgb{128, 128, 255}))  // glass over the wall
      << f.at(project(eye + vec3(1.5f, 0.f, 2.5f)));
  EXPECT_RGB(f.at(project(eye + vec3(-1.5f, 0.f, 2.f))), (Rgb{0, 0, 255}));  // no shell from inside
  EXPECT_EQ(renderer->stats().cabinParts, 2);
  // From outside the car: the shell, and no dashboard.
  car.transform().setPosition(eye + vec3(0.f, 0.f, 6.f));
  intruder.setActive(false);
  const Frame& out = draw();
  EXPECT_RGB(out.at(project(eye + vec3(0.f, 0.f, 8.f))), (Rgb{0, 0, 255}));
  EXPECT_RGB(out.at(project(eye + vec3(-1.5f, 0.f, 8.f))), (Rgb{255, 255, 0}));
  EXPECT_EQ(renderer->stats().cabinParts, 0);
}

TEST_F(RenderTest, EmissionAndVertexColoursAndMissingNormals) {
  // A triangle without normals, facing up, with red vertices: flat normal, lit by the sun.
  auto tri = std::make_shared<Mesh>();
  tri->positions = {{-3.f, 0.f, 2.f}, {0.f, 0.f, 8.f}, {3.f, 0.f, 2.f}};
  tri->colors = {{1.f, 0.f, 0.f, 1.f}, {1.f, 0.f, 0.f, 1.f}, {1.f, 0.f, 0.f, 1.f}};
  tri->indices = {0, 1, 2};
  cam->transform().setPosition({0.f, 8.f, -4.f});
  cam->transform().lookAt({0.f, 0.f, 4.f});
  SceneObject& t = e->create("tri");
  t.add<MeshRenderer>(std::shared_ptr<const Mesh>(tri), Material::make("white"));
  const vec2 p = project({0.f, 0.f, 4.f});
  EXPECT_TRUE(near(draw().at(p), rgb({0.9f, 0.f, 0.f, 1.f}))) << frame->at(p);
  auto lamp = Material::make("lamp", vec4(1.f));
  lamp->setColor("_EmissionColor", {0.f, 0.5f, 0.f, 1.f});
  t.get<MeshRenderer>()->material = lamp;
  EXPECT_TRUE(near(draw().at(p), rgb({0.9f, 0.5f, 0.f, 1.f}))) << frame->at(p);
}

TEST_F(RenderTest, ABrokenMeshIsSkippedWithAWarning) {
  LogCapture log;
  auto bad = std::make_shared<Mesh>();
  bad->name = "broken";
  bad->positions = {{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}};
  bad->indices = {0, 1, 7};
  e->create("bad").add<MeshRenderer>(std::shared_ptr<const Mesh>(bad), Material::make("m"));
  box("fine", {0.f, 2.f, 5.f}, {2.f, 2.f, 1.f}, vec4(0.f), unlit({1.f, 1.f, 0.f, 1.f}));
  EXPECT_RGB(draw().at(kW / 2, kH / 2), (Rgb{255, 255, 0}));
  EXPECT_TRUE(log.contains("broken"));
}

TEST_F(RenderTest, LowQualityDrawsLessFarAndHasNoShadows) {
  const vec4 yellow(1.f, 1.f, 0.f, 1.f);
  cam->farClip = 1000.f;
  box("far", {0.f, 2.f, 690.f}, {30.f, 30.f, 1.f}, yellow, unlit(yellow));  // 700 m away
  QualitySettings& q = QualitySettings::of(*e);
  q.setLevel(2);
  EXPECT_RGB(draw().at(kW / 2, kH / 2), rgb(yellow));
  q.setLevel(0);  // draw distance = far clip x 0.5
  EXPECT_RGB(draw().at(kW / 2, kH / 2), rgb(cam->clearColor));
  EXPECT_GE(renderer->stats().culled, 1);
}

TEST_F(RenderTest, AFarShapeStandsInBeyondItsDistance) {
  const vec4 white(1.f), blue(0.f, 0.f, 1.f, 1.f);
  SceneObject& o = box("thing", {0.f, 2.f, 40.f}, {8.f, 8.f, 1.f}, white, unlit(white));
  auto& r = *o.get<MeshRenderer>();
  r.farMesh = meshes::share(meshes::box(vec3(1.f), blue));
  for (const auto& [farFrom, seen] : {std::pair{60.f, white}, std::pair{30.f, blue}, std::pair{0.f, white}}) {
    r.farFrom = farFrom;  // 0: no far shape
    EXPECT_RGB(draw().at(kW / 2, kH / 2), rgb(seen)) << farFrom;
  }
}

TEST_F(RenderTest, TheSunCastsShadowsWhereTheLevelHasThem) {
  sun->castShadows = true;
  cam->transform().setPosition({0.f, 10.f, -10.f});
  cam->transform().lookAt({0.f, 0.f, 0.f});
  box("ground", {0.f, -0.01f, 0.f}, {60.f, 0.02f, 60.f}, vec4(1.f));
  box("roof", {0.f, 3.f, 0.f}, {2.f, 0.3f, 2.f}, vec4(1.f));
  const vec2 under = project({0.f, 0.f, 0.f});
  const vec2 open = project({4.f, 0.f, 0.f});
  QualitySettings& q = QualitySettings::of(*e);
  q.setLevel(2);
  const Frame& f = draw();
  const Rgb lit = rgb(vec4(0.9f)), ambient = rgb(vec4(0.3f));
  EXPECT_TRUE(near(f.at(open), lit)) << f.at(open);
  EXPECT_TRUE(near(f.at(under), ambient, 4)) << f.at(under);
  EXPECT_EQ(renderer->stats().shadowCasters, 1);  // the flat ground casts nothing
  q.setLevel(0);
  EXPECT_TRUE(near(draw().at(under), lit)) << frame->at(under);
  // A sun that does not ask for shadows casts none at any level.
  q.setLevel(2);
  sun->castShadows = false;
  EXPECT_TRUE(near(draw().at(under), lit)) << frame->at(under);
}

// What stands still is drawn into the shadow map once and kept; what moves is drawn over
// it every frame, so its shadow goes where it goes and leaves no trace where it was.
TEST_F(RenderTest, AMovingCastersShadowFollowsItOverTheKeptStillOnes) {
  sun->castShadows = true;
  cam->transform().setPosition({0.f, 10.f, -10.f});
  cam->transform().lookAt({0.f, 0.f, 0.f});
  QualitySettings::of(*e).setLevel(2);
  box("ground", {0.f, -0.01f, 0.f}, {60.f, 0.02f, 60.f}, vec4(1.f));
  box("roof", {-4.f, 3.f, 0.f}, {2.f, 0.3f, 2.f}, vec4(1.f)).get<MeshRenderer>()->stationary = true;
  SceneObject& car = box("car", {4.f, 3.f, 0.f}, {2.f, 0.3f, 2.f}, vec4(1.f));
  const Rgb lit = rgb(vec4(0.9f)), ambient = rgb(vec4(0.3f));
  const vec2 underRoof = project({-4.f, 0.f, 0.f});
  float was = 4.f;
  for (float x : {4.f, 8.f, 1.f, 12.f}) {
    car.transform().setPosition({x, 3.f, 0.f});
    const Frame& f = draw();
    const vec2 under = project({x, 0.f, 0.f}), left = project({was, 0.f, 0.f});
    EXPECT_TRUE(near(f.at(under), ambient, 4)) << "car at " << x << ": " << f.at(under);
    EXPECT_TRUE(near(f.at(underRoof), ambient, 4)) << "car at " << x << ": " << f.at(underRoof);
    if (was != x) {
      EXPECT_TRUE(near(f.at(left), lit)) << "car left " << was << ": " << f.at(left);
    }
    // The still roof is drawn into the map the first time only; the car every time.
    EXPECT_EQ(renderer->stats().shadowStillRedrawn, x == 4.f ? 1 : 0) << x;
    EXPECT_EQ(renderer->stats().shadowCasters, x == 4.f ? 2 : 1) << x;
    was = x;
  }
}

// The kept shadows of what stands still are drawn again whenever they could differ: the
// box moves on, the sun turns, the still scenery in it changes, the level changes.
TEST_F(RenderTest, TheKeptStillShadowsAreDrawnAgainWhenTheSceneChanges) {
  sun->castShadows = true;
  cam->transform().setPosition({0.f, 10.f, -10.f});
  cam->transform().lookAt({0.f, 0.f, 0.f});
  QualitySettings& q = QualitySettings::of(*e);
  q.setLevel(2);
  box("ground", {0.f, -0.01f, 0.f}, {400.f, 0.02f, 400.f}, vec4(1.f));
  SceneObject& roof = box("roof", {-4.f, 3.f, 0.f}, {2.f, 0.3f, 2.f}, vec4(1.f));
  roof.get<MeshRenderer>()->stationary = true;
  SceneObject* added = nullptr;
  const Rgb lit = rgb(vec4(0.9f)), ambient = rgb(vec4(0.3f));
  draw();
  struct Case {
    const char* what;
    std::function<void()> change;
    bool redrawn;
    std::optional<vec3> shaded;  // on the ground, afterwards, in the camera's view
    vec3 open;
  };
  auto moveCamera = [&](float x) {
    cam->transform().setPosition({x, 10.f, -10.f});
    cam->transform().lookAt({x, 0.f, 0.f});
  };
  const Case cases[] = {
      {"nothing", [] {}, false, vec3(-4.f, 0.f, 0.f), {4.f, 0.f, 0.f}},
      {"the camera a metre on", [&] { moveCamera(1.f); }, false, vec3(-4.f, 0.f, 0.f), {4.f, 0.f, 0.f}},
      {"a still caster moved",
       [&] {
         roof.transform().setPosition({-8.f, 3.f, 0.f});
       },
       true,
       vec3(-8.f, 0.f, 0.f),
       {-4.f, 0.f, 0.f}},
      {"a still caster added",
       [&] {
         added = &box("shed", {6.f, 3.f, 0.f}, {2.f, 0.3f, 2.f}, vec4(1.f));
         added->get<MeshRenderer>()->stationary = true;
       },
       true,
       vec3(6.f, 0.f, 0.f),
       {-4.f, 0.f, 0.f}},
      {"a still caster that casts no more",
       [&] { added->get<MeshRenderer>()->castShadows = false; },
       true,
       vec3(-8.f, 0.f, 0.f),
       {6.f, 0.f, 0.f}},
      {"the camera 20 m on", [&] { moveCamera(20.f); }, true, std::nullopt, {20.f, 0.f, 0.f}},
      {"the camera back", [&] { moveCamera(0.f); }, true, vec3(-8.f, 0.f, 0.f), {6.f, 0.f, 0.f}},
      {"the sun turned",
       [&] {
         sun->transform().setEuler({80.f, 0.f, 0.f});
       },
       true,
       vec3(-8.f, 0.f, 0.f),
       {4.f, 0.f, 0.f}},
      {"another level", [&] { q.setLevel(3); }, true, vec3(-8.f, 0.f, 0.f), {4.f, 0.f, 0.f}},
  };
  for (const Case& c : cases) {
    c.change();
    const Frame& f = draw();
    EXPECT_EQ(renderer->stats().shadowStillRedrawn, c.redrawn ? 1 : 0) << c.what;
    if (c.shaded) {
      const vec2 shaded = project(*c.shaded);
      EXPECT_TRUE(near(f.at(shaded), ambient, 6)) << c.what << ": " << f.at(shaded);
    }
    const vec2 open = project(c.open);
    EXPECT_TRUE(near(f.at(open), lit, 6)) << c.what << ": " << f.at(open);
  }
}

// A wide mesh reaches out of the shadow map's box: its chunks outside draw without the
// shadow lookup, and look the same as they did with it (the map's border lights them).
TEST_F(RenderTest, AWideMeshReadsTheShadowMapOnlyInsideItsBox) {
  sun->castShadows = true;
  cam->farClip = 1000.f;
  cam->transform().setPosition({0.f, 10.f, -10.f});
  cam->transform().lookAt({0.f, 0.f, 30.f});
  QualitySettings::of(*e).setLevel(2);
  std::vector<vec3> line;
  for (float z = -20.f; z <= 600.f; z += 5.f) line.push_back({0.f, 0.f, z});
  e->create("land").add<MeshRenderer>(meshes::share(meshes::ribbon(line, 30.f, 30.f)), Material::make("land"));
  box("roof", {0.f, 3.f, 10.f}, {2.f, 0.3f, 2.f}, vec4(1.f));
  const vec2 under = project({0.f, 0.f, 10.f}), far = project({0.f, 0.f, 300.f});
  sun->castShadows = false;
  const Frame& plain = draw();
  const size_t triangles = renderer->stats().triangles;
  const Rgb farPlain = plain.at(far);
  sun->castShadows = true;
  const Frame& f = draw();
  const auto& st = renderer->stats();
  EXPECT_EQ(st.triangles, triangles);  // the same drawn, in more draws
  EXPECT_GT(st.shadowedTriangles, 0u);
  EXPECT_LT(st.shadowedTriangles, triangles / 2);  // the box is the near 70 m of 600
  EXPECT_TRUE(near(f.at(under), rgb(vec4(0.3f)), 4)) << f.at(under);
  EXPECT_RGB(f.at(far), farPlain);
}

TEST_F(RenderTest, ColourGradingSwitchChangesThePicture) {
  box("b", {0.f, 2.f, 5.f}, {3.f, 3.f, 1.f}, vec4(0.f), unlit({0.6f, 0.4f, 0.3f, 1.f}));
  const Rgb plain = draw().at(kW / 2, kH / 2);
  EXPECT_RGB(plain, rgb({0.6f, 0.4f, 0.3f, 1.f}));
  cam->colourGrading = true;
  const Rgb graded = draw().at(kW / 2, kH / 2);
  EXPECT_FALSE(near(plain, graded, 4)) << plain << " " << graded;
}

TEST_F(RenderTest, TargetTexturesShowTheirCameraOnMaterialsAndRawImages) {
  // A mirror camera far off to the side, looking at a green wall nobody else sees.
  SceneObject& m = e->create("Mirror Camera");
  m.transform().setPosition({500.f, 2.f, 0.f});
  Camera& mirror = m.add<Camera>();
  mirror.targetTexture = "RearView";
  mirror.clear = CameraClear::SolidColor;
  mirror.clearColor = {0.f, 0.f, 0.f, 1.f};
  const vec4 green(0.f, 1.f, 0.f, 1.f);
  box("green wall", {500.f, 2.f, 10.f}, {100.f, 100.f, 1.f}, green, unlit(green));
  // A panel in front of the main camera showing the mirror's texture.
  auto glass = unlit(vec4(1.f));
  glass->texture = "RearView";
  box("mirror glass", {-1.5f, 2.f, 0.f}, {1.f, 1.f, 0.1f}, vec4(1.f), glass);
  SceneObject& ui = uiBox("mirror ui", {260.f, 140.f}, {60.f, 40.f});
  ui.add<UiRawImage>().texture = "RearView";
  const Frame& f = draw();
  EXPECT_RGB(f.at(260, 140), (Rgb{0, 255, 0}));
  EXPECT_RGB(f.at(project({-1.5f, 2.f, -0.05f})), (Rgb{0, 255, 0}));
  EXPECT_GE(renderer->stats().cameras, 2);
}

// --- UI ---

TEST_F(RenderTest, UiImagesFillTheirRectByMethodAndAmount) {
  const vec4 c(0.9f, 0.5f, 0.1f, 1.f);
  SceneObject& o = uiBox("bar", {160.f, 90.f}, {100.f, 100.f});  // x 110..210, y 40..140
  UiImage& img = o.add<UiImage>();
  img.color = c;
  struct Case {
    FillMethod method;
    float amount;
    std::vector<vec2> in, out;
  } cases[] = {
      {FillMethod::None, 0.3f, {{160, 90}, {112, 42}, {208, 138}}, {{105, 90}, {215, 90}, {160, 145}}},
      {FillMethod::Horizontal, 0.5f, {{130, 90}, {112, 138}}, {{190, 90}, {170, 60}}},
      {FillMethod::Vertical, 0.25f, {{160, 50}, {112, 62}}, {{160, 80}, {190, 120}}},
      // Radial: from straight down, clockwise on screen (through the left).
      {FillMethod::Radial360, 0.25f, {{130, 60}, {115, 85}}, {{190, 60}, {130, 120}, {190, 120}}},
      {FillMethod::Radial360, 0.75f, {{130, 60}, {130, 120}, {190, 120}, {112, 138}}, {{190, 60}, {200, 45}}},
      {FillMethod::Horizontal, 0.f, {}, {{112, 90}, {160, 90}}},
  };
  for (const Case& k : cases) {
    img.fillMethod = k.method;
    img.setFillAmount(k.amount);
    const Frame& f = draw();
    for (vec2 p : k.in) EXPECT_RGB(f.at(p), rgb(c)) << int(k.method) << " " << k.amount << " in " << p.x << "," << p.y;
    for (vec2 p : k.out)
      EXPECT_RGB(f.at(p), rgb(cam->clearColor)) << int(k.method) << " " << k.amount << " out " << p.x << "," << p.y;
  }
}

TEST_F(RenderTest, UiTintsTurnsAndSpriteShapes) {
  SceneObject& o = uiBox("needle", {160.f, 90.f}, {120.f, 20.f});
  UiImage& img = o.add<UiImage>();
  img.color = {1.f, 1.f, 1.f, 1.f};
  img.tint = {1.f, 0.f, 0.f, 1.f};  // a control's tint multiplies in
  {
    const Frame& f = draw();
    EXPECT_RGB(f.at(210, 90), (Rgb{255, 0, 0}));
    EXPECT_RGB(f.at(160, 130), rgb(cam->clearColor));
  }
  o.transform().setLocalEuler({0.f, 0.f, 90.f});  // now upright
  {
    const Frame& f = draw();
    EXPECT_RGB(f.at(160, 140), (Rgb{255, 0, 0}));
    EXPECT_RGB(f.at(210, 90), rgb(cam->clearColor));
  }
  o.transform().setLocalEuler({0.f, 0.f, 0.f});
  UiRect& r = *o.get<UiRect>();
  r.sizeDelta = {100.f, 100.f};
  img.sprite = "Knob_Circle";  // no such file: drawn as the shape its name says
  {
    const Frame& f = draw();
    EXPECT_RGB(f.at(160, 90), (Rgb{255, 0, 0}));
    EXPECT_RGB(f.at(113, 43), rgb(cam->clearColor));  // the rect's corner lies outside the disc
  }
  img.sprite = "SteeringWheel";
  EXPECT_RGB(draw().at(160, 90), rgb(cam->clearColor));  // a ring: hollow
  EXPECT_RGB(frame->at(160, 138), (Rgb{255, 0, 0}));
  img.sprite = "Background";
  EXPECT_RGB(draw().at(113, 43), (Rgb{255, 0, 0}));  // any other name: the rect
}

// Under an opaque panel only the band of its shadow around it is drawn: the picture is
// the one the whole shadow gives (the same panel a hair short of opaque draws all of it).
TEST_F(RenderTest, AnOpaquePanelsShadowLooksAsAWholeOne) {
  cam->clearColor = {0.7f, 0.8f, 0.9f, 1.f};
  SceneObject& o = uiBox("panel", {160.f, 90.f}, {140.f, 80.f});
  UiImage& img = o.add<UiImage>();
  img.shadow = 12.f;
  struct Case {
    float cornerRadius;
    const char* sprite;
  } cases[] = {{10.f, ""}, {0.f, "Panel"}, {0.f, ""}, {36.f, ""}};
  for (const Case& k : cases) {
    img.cornerRadius = k.cornerRadius;
    img.sprite = k.sprite;
    img.color = {0.2f, 0.4f, 0.6f, 1.f};
    const Image band = draw().image();
    img.color.w = 0.9999f;
    const Frame& whole = draw();
    ASSERT_EQ(band.rgba.size(), whole.image().rgba.size());
    int differ = 0;
    for (size_t i = 0; i < band.rgba.size(); ++i) differ += std::abs(band.rgba[i] - whole.image().rgba[i]) > 1;
    EXPECT_EQ(differ, 0) << k.cornerRadius << " " << k.sprite;
    // The shadow is there: darker than the background below the panel's lower edge.
    const Rgb below = whole.at(165, 46), clear = rgb(cam->clearColor);
    EXPECT_LT(below.r + below.g + below.b, clear.r + clear.g + clear.b - 20) << k.cornerRadius << " " << k.sprite;
    EXPECT_RGB(whole.at(160, 90), rgb(vec4(0.2f, 0.4f, 0.6f, 1.f)));
  }
}

TEST_F(RenderTest, SpriteShapeNames) {
  using platform::SpriteShape;
  struct Case {
    const char* name;
    SpriteShape shape;
  } cases[] = {{"circle", SpriteShape::Disc},    {"RoundButtonBg", SpriteShape::Rounded},
               {"Knob", SpriteShape::Disc},      {"ring", SpriteShape::Ring},
               {"wheel_ui", SpriteShape::Ring},  {"RoundedPanel", SpriteShape::Rounded},
               {"Button", SpriteShape::Rounded}, {"", SpriteShape::Rect},
               {"arrow", SpriteShape::Rect},     {"Background", SpriteShape::Rect}};
  for (const Case& c : cases) EXPECT_EQ(platform::shapeForSprite(c.name), c.shape) << c.name;
}

TEST_F(RenderTest, RawImagesShowTheirPixelsTheRightWayUp) {
  auto img = std::make_shared<Image>(2, 2);
  const uint8_t px[16] = {255, 0, 0,   255, 0,   255, 0,   255,   // top row: red, green
                          0,   0, 255, 255, 255, 255, 255, 255};  // bottom row: blue, white
  std::copy(px, px + 16, img->rgba.begin());
  SceneObject& o = uiBox("photo", {160.f, 90.f}, {80.f, 80.f});  // x 120..200, y 50..130
  o.add<UiRawImage>().image = img;
  const Frame& f = draw();
  EXPECT_RGB(f.at(125, 125), (Rgb{255, 0, 0}));
  EXPECT_RGB(f.at(195, 125), (Rgb{0, 255, 0}));
  EXPECT_RGB(f.at(125, 55), (Rgb{0, 0, 255}));
  EXPECT_RGB(f.at(195, 55), (Rgb{255, 255, 255}));
}

TEST_F(RenderTest, UiTextLandsWhereItsAlignmentSays) {
  cam->clearColor = {0.f, 0.f, 0.f, 1.f};
  SceneObject& o = uiBox("label", {160.f, 90.f}, {300.f, 120.f});  // x 10..310, y 30..150
  UiText& t = o.add<UiText>();
  t.text = "Km 12";
  t.fontSize = 20.f;
  t.color = {1.f, 1.f, 1.f, 1.f};
  const Rgb black{0, 0, 0};
  struct Case {
    TextAlign align;
    int column;  // 0 left, 1 centre, 2 right third of the rect
    int row;     // 0 top, 1 middle, 2 bottom third
  } cases[] = {{TextAlign::UpperLeft, 0, 0}, {TextAlign::UpperRight, 2, 0}, {TextAlign::MiddleCenter, 1, 1},
               {TextAlign::LowerLeft, 0, 2}, {TextAlign::LowerRight, 2, 2}, {TextAlign::MiddleLeft, 0, 1}};
  for (const Case& c : cases) {
    t.alignment = c.align;
    const Frame& f = draw();
    EXPECT_EQ(f.countNot(0, 0, kW, 30, black) + f.countNot(0, 150, kW, kH, black), 0) << int(c.align);
    for (int col = 0; col < 3; ++col)
      for (int row = 0; row < 3; ++row) {
        const int x0 = 10 + col * 100, y1 = 150 - row * 40;
        const int lit = f.countNot(x0, y1 - 40, x0 + 100, y1, black, 40);
        if (col == c.column && row == c.row)
          EXPECT_GT(lit, 40) << int(c.align) << " " << col << "," << row;
        else
          EXPECT_EQ(lit, 0) << int(c.align) << " " << col << "," << row;
      }
  }
}

TEST_F(RenderTest, UiTextWrapsToItsRectAndTakesItsColour) {
  cam->clearColor = {0.f, 0.f, 0.f, 1.f};
  SceneObject& o = uiBox("label", {160.f, 90.f}, {120.f, 160.f});  // x 100..220, y 10..170
  UiText& t = o.add<UiText>();
  t.fontSize = 16.f;
  t.color = {1.f, 0.f, 0.f, 1.f};
  t.text = "one";
  auto rowsWithInk = [&](const Frame& f) {
    int rows = 0;
    for (int y = 0; y < kH; ++y) rows += f.countNot(0, y, kW, y + 1, Rgb{0, 0, 0}, 40) > 0 ? 1 : 0;
    return rows;
  };
  const int oneLine = rowsWithInk(draw());
  EXPECT_EQ(frame->countNot(0, 0, 100, kH, Rgb{0, 0, 0}), 0);
  EXPECT_EQ(frame->count(100, 10, 220, 170, Rgb{255, 255, 255}, 60), 0);  // red, not white
  t.text = "one two three four five six";
  const int wrapped = rowsWithInk(draw());
  EXPECT_GT(wrapped, 2 * oneLine);
  EXPECT_EQ(frame->countNot(221, 0, kW, kH, Rgb{0, 0, 0}), 0);  // never past the rect's right edge
}

TEST_F(RenderTest, Text3DStandsInTheWorldReadableFromTheFront) {
  cam->clearColor = {0.f, 0.f, 0.f, 1.f};
  SceneObject& sign = e->create("sign text");
  sign.transform().setPosition({0.f, 2.f, 0.f});
  Text3D& t = sign.add<Text3D>("EXIT 300");
  t.color = {1.f, 1.f, 0.f, 1.f};
  t.characterSize = 0.5f;
  t.anchor = TextAnchor::LowerLeft;  // the block starts at the origin and runs right and up
  const Frame& f = draw();
  const vec2 o = project({0.f, 2.f, 0.f});
  const Rgb black{0, 0, 0};
  EXPECT_GT(f.countNot(static_cast<int>(o.x), static_cast<int>(o.y), kW, kH, black, 40), 20);
  EXPECT_EQ(f.countNot(0, 0, static_cast<int>(o.x) - 1, kH, black), 0);
  EXPECT_EQ(f.countNot(0, 0, kW, static_cast<int>(o.y) - 1, black), 0);
  EXPECT_GT(f.count(0, 0, kW, kH, Rgb{255, 255, 0}, 30), 5);
  // Its size follows characterSize.
  const int small = f.countNot(0, 0, kW, kH, black, 40);
  t.characterSize = 1.f;
  EXPECT_GT(draw().countNot(0, 0, kW, kH, black, 40), 3 * small);
}

}  // namespace
}  // namespace platform_test
