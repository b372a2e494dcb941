/*
 * Checks the render settings of a scene, the quality levels, named material values and text
 * anchors. RenderSettings and QualitySettings are reached from an engine through of(), while the
 * material and anchor tests need no engine. The scene test loads two scenes in turn, running a
 * frame after each load, to see settings filled in by one and reset for the next. The fog, ambient
 * and sun tests write the public fields and compare what the query methods return.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/text3d.h"

using namespace engine;

namespace {

TEST(RenderSettings, BelongToTheSceneAndResetWhenItUnloads) {
  Engine e;
  e.scenes().add("Coast", [](Scene& s) {
    // These writes happen while the scene is being set up, so the reset to defaults must come
    // before this function runs or they would be lost.
    RenderSettings& rs = RenderSettings::of(s.engine());
    rs.fog = true;
    rs.fogColor = vec4(0.8f, 0.8f, 0.9f, 1);
    rs.fogEndDistance = 120.f;
    rs.skybox = Material::make("Dusk");
    auto& sun = s.create("Sun").add<Light>(LightType::Directional);
    rs.sun = &sun;
  });
  // With no setup function of its own, this scene can show only defaults or something left over
  // from Coast.
  e.scenes().add("Garage", nullptr);
  e.scenes().load("Coast");
  e.runFrame(0.02);
  // The same reference is read again after the second load, so the settings object has to stay in
  // place and be reset, not replaced.
  RenderSettings& rs = RenderSettings::of(e);
  EXPECT_TRUE(rs.fog) << "the scene's own settings survive its load";
  EXPECT_EQ(rs.fogEndDistance, 120.f);
  ASSERT_TRUE(rs.sun);

  e.scenes().load("Garage");
  e.runFrame(0.02);
  // Comparing with a default-constructed environment keeps the test right when the default values
  // change.
  const RenderEnvironment defaults;
  EXPECT_FALSE(rs.fog);
  EXPECT_EQ(rs.fogColor, defaults.fogColor);
  EXPECT_EQ(rs.fogEndDistance, defaults.fogEndDistance);
  EXPECT_EQ(rs.skybox, nullptr);
  EXPECT_FALSE(rs.sun);
  EXPECT_EQ(rs.ambientSkyColor, defaults.ambientSkyColor);
}

TEST(RenderSettings, FogVisibilityByMode) {
  Engine e;
  RenderSettings& rs = RenderSettings::of(e);
  rs.fogStartDistance = 50.f;
  rs.fogEndDistance = 150.f;
  rs.fogDensity = 0.02f;
  // The distance is far past the fog's end, so only the fog flag can explain full visibility.
  EXPECT_EQ(rs.fogVisibility(1000.f), 1.f) << "fog off";
  rs.fog = true;
  struct Case {
    FogMode mode;
    float distance;
    float visible;
  };
  // Linear fog fades from start to end: at 100 it is (150 - 100) / (150 - 50) = 0.5, held to 0..1
  // outside that range. The exponential mode uses density times distance, 0.02 * 50 = 1, and the
  // squared mode squares that product, so at 100 it is 2 * 2 = 4.
  const Case cases[] = {
      {FogMode::Linear, 10.f, 1.f},
      {FogMode::Linear, 100.f, 0.5f},
      {FogMode::Linear, 500.f, 0.f},
      {FogMode::Exponential, 0.f, 1.f},
      {FogMode::Exponential, 50.f, std::exp(-1.f)},
      {FogMode::ExponentialSquared, 50.f, std::exp(-1.f)},
      {FogMode::ExponentialSquared, 100.f, std::exp(-4.f)},
  };
  for (const Case& c : cases) {
    rs.fogMode = c.mode;
    EXPECT_NEAR(rs.fogVisibility(c.distance), c.visible, 1e-5f) << static_cast<int>(c.mode) << " at " << c.distance;
  }
  rs.fogMode = FogMode::Linear;
  // Equal start and end would make the linear formula divide by zero; a hard step at that distance
  // is expected instead.
  rs.fogStartDistance = rs.fogEndDistance = 80.f;
  EXPECT_EQ(rs.fogVisibility(79.f), 1.f);
  EXPECT_EQ(rs.fogVisibility(81.f), 0.f);
}

TEST(RenderSettings, AmbientBlendsSkyEquatorAndGround) {
  Engine e;
  RenderSettings& rs = RenderSettings::of(e);
  rs.ambientSkyColor = vec4(0, 0, 1, 1);
  rs.ambientEquatorColor = vec4(0, 1, 0, 1);
  rs.ambientGroundColor = vec4(1, 0, 0, 1);
  rs.ambientIntensity = 2.f;
  // The direction is not of unit length, and its length must not affect the colour. The intensity
  // multiplies alpha too, hence 2 in the last place.
  EXPECT_EQ(rs.ambientFor(vec3(0, 5, 0)), vec4(0, 0, 2, 2));
  EXPECT_EQ(rs.ambientFor(vec3(1, 0, 0)), vec4(0, 2, 0, 2));
  EXPECT_EQ(rs.ambientFor(vec3(0, -1, 0)), vec4(2, 0, 0, 2));
}

TEST(RenderSettings, SunFallsBackToTheBrightestDirectionalLight) {
  Engine e;
  RenderSettings& rs = RenderSettings::of(e);
  EXPECT_EQ(rs.effectiveSun(e), nullptr);
  auto& lamp = e.create("Lamp").add<Light>(LightType::Point);
  // The strongest light of all is a point light, so picking by intensity alone would fail.
  lamp.intensity = 10.f;
  // No type is given here, so the test relies on Light being directional by default.
  auto& dim = e.create("Dim").add<Light>();
  dim.intensity = 0.5f;
  auto& bright = e.create("Bright").add<Light>();
  bright.intensity = 1.2f;
  EXPECT_EQ(rs.effectiveSun(e), &bright);
  rs.sun = &dim;
  // A sun chosen explicitly wins even over a brighter light.
  EXPECT_EQ(rs.effectiveSun(e), &dim);
  dim.setEnabled(false);
  EXPECT_EQ(rs.effectiveSun(e), &bright) << "a switched-off sun does not count";
}

TEST(QualitySettings, StartsHighOrWhereTheSettingsSay) {
  struct Case {
    const char* overrides;
    int level;
  };
  // The setting may be a number or a level name. Missing values start at 3, and 7 is brought down
  // to that top level.
  const Case cases[] = {
      {"{}", 3},
      {R"({"quality.level": 0})", 0},
      {R"({"quality.level": 7})", 3},
      {R"({"quality.level": "Medium"})", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.overrides);
    // A new engine per case lets the overrides be loaded before the quality settings are first
    // asked for.
    Engine e;
    ASSERT_TRUE(e.settings().loadOverrides(c.overrides));
    EXPECT_EQ(QualitySettings::of(e).level(), c.level);
  }
  Engine e;
  ASSERT_TRUE(e.settings().loadOverrides(R"({"quality.level": "Ultra"})"));
  // The capture has to exist before the call below, since the unknown name is reported while the
  // starting level is worked out.
  LogCapture log;
  EXPECT_EQ(QualitySettings::of(e).level(), 3);
  EXPECT_TRUE(log.contains("Ultra"));
}

TEST(QualitySettings, LevelsByNumberAndName) {
  QualitySettings q;
  EXPECT_EQ(q.names(), (std::vector<std::string>{"Fastest", "Low", "Medium", "High"}));
  q.setLevel(0);
  EXPECT_EQ(q.levelName(), "Fastest");
  EXPECT_FALSE(q.current().shadows);
  // Numbers outside the range are held to the nearest end, 0 or 3.
  q.setLevel(-3);
  EXPECT_EQ(q.level(), 0);
  q.setLevel(99);
  EXPECT_EQ(q.level(), 3);
  EXPECT_TRUE(q.setLevel("Medium"));
  EXPECT_EQ(q.level(), 2);
  // Names are matched with their case. A failed match returns false and leaves the level alone.
  EXPECT_FALSE(q.setLevel("medium"));
  EXPECT_EQ(q.level(), 2);
}

TEST(QualitySettings, EachLevelAboveTheFirstGivesMoreThanTheOneBelow) {
  // The options' LOW, MEDIUM and HIGH (levels 1..3) must differ in what they draw.
  const QualitySettings q;
  ASSERT_EQ(q.count(), 4);
  for (int i = 1; i < q.count(); ++i) {
    const QualityLevel &lo = q.levels()[static_cast<size_t>(i - 1)], &hi = q.levels()[static_cast<size_t>(i)];
    SCOPED_TRACE(hi.name);
    EXPECT_GT(hi.detail, lo.detail);
    EXPECT_GT(hi.lodBias, lo.lodBias);
    // Shadow distance may stay equal between neighbours, unlike detail and lodBias, which must
    // rise at every step.
    EXPECT_GE(hi.shadowDistance, lo.shadowDistance);
  }
  EXPECT_FALSE(q.levels()[1].shadows);
  EXPECT_TRUE(q.levels()[3].shadows);
  EXPECT_GT(q.levels()[3].shadowDistance, q.levels()[2].shadowDistance);
  EXPECT_TRUE(q.levels()[2].clouds);
}

TEST(Material, NamedValuesWithFallbacksAndPrivateCopies) {
  auto shared = Material::make("Asphalt", vec4(0.2f, 0.2f, 0.2f, 1));
  shared->setFloat("_Glossiness", 0.3f);
  shared->setColor("_EmissionColor", vec4(1, 0.5f, 0, 1));
  EXPECT_EQ(shared->getFloat("_Glossiness"), 0.3f);
  EXPECT_EQ(shared->getFloat("_Metallic", 0.7f), 0.7f);
  // Asking with a fallback must not store it.
  EXPECT_FALSE(shared->hasFloat("_Metallic"));
  EXPECT_EQ(shared->getColor("_EmissionColor"), vec4(1, 0.5f, 0, 1));
  EXPECT_EQ(shared->getColor("_Tint", vec4(1)), vec4(1));
  shared->setFloat("_Glossiness", 0.9f);
  EXPECT_EQ(shared->getFloat("_Glossiness"), 0.9f) << "set replaces";

  // Writes to the copy must not reach the shared material, whose colour and gloss are read back
  // below.
  auto own = shared->clone();
  own->mainColor = vec4(1, 0, 0, 1);
  own->setFloat("_Glossiness", 0.f);
  EXPECT_EQ(shared->mainColor, vec4(0.2f, 0.2f, 0.2f, 1));
  EXPECT_EQ(shared->getFloat("_Glossiness"), 0.9f);
  EXPECT_EQ(own->name, "Asphalt");
}

TEST(Text3D, AnchorPivotIsTheFractionOfTheBlockOnTheOrigin) {
  struct Case {
    TextAnchor anchor;
    vec2 pivot;
  };
  // x runs from 0 at the left to 1 at the right, and y from 0 at the bottom to 1 at the top, so
  // UpperLeft is (0, 1).
  const Case cases[] = {
      {TextAnchor::UpperLeft, {0, 1}},          {TextAnchor::UpperRight, {1, 1}},
      {TextAnchor::MiddleCenter, {0.5f, 0.5f}}, {TextAnchor::LowerCenter, {0.5f, 0}},
      {TextAnchor::MiddleLeft, {0, 0.5f}},      {TextAnchor::LowerRight, {1, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(anchorPivot(c.anchor), c.pivot) << static_cast<int>(c.anchor);
}

}  // namespace
