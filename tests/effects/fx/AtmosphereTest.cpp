// The play scene's atmosphere: each destination's look fading in, and the day / sunset
// changes behind a thick fog.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/store/store.h"
#include "game/driving/RoadEngine.h"
#include "game/effects/ColorFixer.h"
#include "game/effects/FogChanger.h"
#include "support/road_fixture.h"

namespace {

using engine::vec4;

// Two components are stepped frame by frame here. ColorFixer moves the fog colour, sun colour and
// sky thickness toward the look of the road's destination and switches itself off once all three
// have landed. FogChanger sleeps until a step call raises its target blend, glides there in about
// a second and sleeps again. Both write to shared state, the engine's RenderSettings, a Light and
// sky materials, so the helpers set up that state and the component's fields before the first
// frame, and the tests read the results from the same objects.
constexpr double kFrame = 1.0 / 60.0;

void run(engine::Engine& e, int frames) {
  for (int i = 0; i < frames; ++i) e.runFrame(kFrame);
}

// Squared distance over all four channels, alpha included. A gap below 1e-10 therefore means the
// colours lie within 1e-5 of each other.
float colourGap(const vec4& a, const vec4& b) {
  const vec4 d = a - b;
  return glm::dot(d, d);
}

// Each entry holds a fog colour, a sun colour and a sky thickness, and ColorVal is the index. Look
// 2 differs from the starting scene in all three parts, with thickness 2.5 against 1, so a fade
// toward it shows in each.
const std::vector<game::ColorFixer::Look> kLooks{
    {{0.70f, 0.78f, 0.86f, 1.f}, {1.f, 0.95f, 0.85f, 1.f}, 1.0f},
    {{0.80f, 0.74f, 0.62f, 1.f}, {1.f, 0.86f, 0.66f, 1.f}, 1.4f},
    {{0.52f, 0.60f, 0.70f, 1.f}, {0.78f, 0.84f, 1.f, 1.f}, 2.5f},
    {{0.86f, 0.66f, 0.55f, 1.f}, {1.f, 0.70f, 0.50f, 1.f}, 0.6f},
    {{0.62f, 0.66f, 0.62f, 1.f}, {0.92f, 0.96f, 0.90f, 1.f}, 1.8f},
};

// The light belongs to the engine's scene, so the pointer is good only while that engine lives.
// The material is shared with the render settings and the fixer, which lets a test read the
// thickness through it.
struct Atmosphere {
  engine::Light* sun;
  std::shared_ptr<engine::Material> sky;
};

// The scene's own starting look: day fog, a warm sun and a sky of thickness 1.
Atmosphere makeAtmosphere(engine::Engine& e) {
  auto& rs = engine::RenderSettings::of(e);
  rs.fog = true;
  rs.fogColor = vec4(0.72f, 0.8f, 0.88f, 1.f);
  auto sky = engine::Material::make("Daytime");
  sky->setFloat("_AtmosphereThickness", 1.f);
  rs.skybox = sky;
  auto& light = e.create("Sun").add<engine::Light>();
  light.color = vec4(1.f, 0.96f, 0.88f, 1.f);
  rs.sun = &light;
  return {&light, sky};
}

game::ColorFixer& addColorFixer(engine::Engine& e, const Atmosphere& a, game::RoadEngine* road) {
  auto& fixer = e.create("ColorFixer").add<game::ColorFixer>();
  fixer.myRoadEngine = road;
  fixer.setLooks(kLooks);
  fixer.SKyMat = a.sky;
  fixer.sun = a.sun;
  return fixer;
}

// Frames until the component switches itself off (or the limit).
int framesUntilOff(engine::Engine& e, engine::Behaviour& b, int limit) {
  int n = 0;
  while (b.enabled() && n < limit) {
    e.runFrame(kFrame);
    ++n;
  }
  return n;
}

TEST(ColorFixer, DriveTowardDestinationSevenFadesInLookTwoThenStops) {
  engine::Engine e;
  e.store().setInt("CityStart", 7);  // start at city 7's distance: destination 7 is ahead
  test_support::RoadSetup setup;
  setup.distances = {10.f, 20.f, 30.f, 40.f, 50.f, 60.f, 70.f, 80.f, 90.f, 100.f};
  auto road = test_support::buildRoadScene(e, setup);
  Atmosphere a = makeAtmosphere(e);
  auto& fixer = addColorFixer(e, a, nullptr);  // found by name
  auto& rs = engine::RenderSettings::of(e);

  e.runFrame(kFrame);
  // Destination 7 uses look 2, the same look that destination 2 gets in the next test.
  ASSERT_EQ(road.road->CityNumber, 7);
  EXPECT_EQ(fixer.ColorVal, 2);
  run(e, 30);
  // Half a second in: every part is on its way, none there yet.
  EXPECT_TRUE(fixer.enabled());
  EXPECT_LT(colourGap(rs.fogColor, kLooks[2].fog), colourGap(vec4(0.72f, 0.8f, 0.88f, 1.f), kLooks[2].fog));
  // After 31 frames at one unit per second the thickness is near 1.5, between the starting 1 and
  // the target 2.5.
  EXPECT_GT(a.sky->getFloat("_AtmosphereThickness"), 1.f);
  EXPECT_LT(a.sky->getFloat("_AtmosphereThickness"), 2.5f);

  const int frames = framesUntilOff(e, fixer, 3000);
  ASSERT_FALSE(fixer.enabled());
  EXPECT_GT(frames, 60);  // a fade, not a jump
  EXPECT_LT(colourGap(rs.fogColor, kLooks[2].fog), 1e-10f);
  EXPECT_LT(colourGap(a.sun->color, kLooks[2].sun), 1e-10f);
  EXPECT_FLOAT_EQ(a.sky->getFloat("_AtmosphereThickness"), 2.5f);

  // Off for good: a later change of destination or fog is left alone.
  road.road->CityNumber = 8;
  // A colour found in no look: if the fixer woke up, it would pull the fog away from it within
  // these two seconds.
  rs.fogColor = vec4(0.1f, 0.1f, 0.1f, 1.f);
  run(e, 120);
  EXPECT_EQ(rs.fogColor, vec4(0.1f, 0.1f, 0.1f, 1.f));
  EXPECT_FLOAT_EQ(a.sky->getFloat("_AtmosphereThickness"), 2.5f);
}

TEST(ColorFixer, EachPartOffTargetKeepsItRunningUntilThatPartLands) {
  // The flags say which parts start on target, and the frame bounds are inclusive.
  struct Case {
    const char* name;
    bool fogRight, sunRight, skyRight;
    int minFrames, maxFrames;
  };
  // Fog and sun fade by a share per frame (several seconds to land); the sky moves at one
  // unit per second (here 1.5 units) and the look isn't done before it has landed.
  const Case cases[] = {
      {"sky right, fog not", false, true, true, 120, 3000},
      {"sky right, sun not", true, false, true, 120, 3000},
      {"fog and sun right, sky not", true, true, false, 90, 92},
      {"all right", true, true, true, 1, 1},
  };
  // The sky case has 2.5 - 1 = 1.5 units to cover, which is 90 frames at one unit per second, and
  // the bound of 92 leaves room for rounding. With everything right, the first frame finds nothing
  // to do and switches the fixer off.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine e;
    Atmosphere a = makeAtmosphere(e);
    auto& road = e.create("RoadEngine").add<game::RoadEngine>();
    road.setEnabled(false);  // only its destination is read here
    road.CityNumber = 2;
    auto& rs = engine::RenderSettings::of(e);
    if (c.fogRight) rs.fogColor = kLooks[2].fog;
    if (c.sunRight) a.sun->color = kLooks[2].sun;
    a.sky->setFloat("_AtmosphereThickness", c.skyRight ? 2.5f : 1.f);
    // Kept for an exact comparison later, which is stricter than the gap check: even a tiny
    // rewrite of a part already on target would show.
    const vec4 sunBefore = a.sun->color, fogBefore = rs.fogColor;
    auto& fixer = addColorFixer(e, a, &road);

    const int frames = framesUntilOff(e, fixer, 5000);
    EXPECT_FALSE(fixer.enabled());
    EXPECT_GE(frames, c.minFrames);
    EXPECT_LE(frames, c.maxFrames);
    EXPECT_TRUE(fixer.fogCheck && fixer.SunCheck && fixer.SkyCheck);
    EXPECT_LT(colourGap(rs.fogColor, kLooks[2].fog), 1e-10f);
    EXPECT_LT(colourGap(a.sun->color, kLooks[2].sun), 1e-10f);
    EXPECT_FLOAT_EQ(a.sky->getFloat("_AtmosphereThickness"), 2.5f);
    // A part already on target is not touched.
    if (c.sunRight) {
      EXPECT_EQ(a.sun->color, sunBefore);
    }
    if (c.fogRight) {
      EXPECT_EQ(rs.fogColor, fogBefore);
    }
  }
}

TEST(ColorFixer, LooksTheSceneLeftOutCountAsDone) {
  engine::Engine e;
  Atmosphere a = makeAtmosphere(e);
  auto& road = e.create("RoadEngine").add<game::RoadEngine>();
  road.setEnabled(false);
  road.CityNumber = 3;
  auto& fixer = addColorFixer(e, a, &road);
  // Replaces the five looks set by addColorFixer. Index 3 is now past the end of the list, so
  // there is no target and the fixer must finish in its first frame without changing the fog.
  fixer.setLooks(std::vector<game::ColorFixer::Look>(kLooks.begin(), kLooks.begin() + 2));  // two looks only
  const vec4 fog = engine::RenderSettings::of(e).fogColor;
  e.runFrame(kFrame);
  EXPECT_EQ(fixer.ColorVal, 3);
  EXPECT_FALSE(fixer.enabled());
  EXPECT_EQ(engine::RenderSettings::of(e).fogColor, fog);
}

struct FogScene {
  game::FogChanger* fog;
  engine::Light* sun;
  std::shared_ptr<engine::Material> day, sunset;
};

const vec4 kDayFog(0.72f, 0.8f, 0.88f, 1.f), kSunsetFog(0.9f, 0.6f, 0.4f, 1.f), kThick(0.7f, 0.7f, 0.7f, 1.f);
const vec4 kSunDay(1.f, 0.96f, 0.88f, 1.f), kSunLow(1.f, 0.5f, 0.25f, 1.f);

// The fog colour, fog end and both blends start at values the changer does not use at rest, so
// finding the day fog, 350 and 0 afterwards proves that its start wrote them. All its fields are
// filled in before the one frame that runs that start.
FogScene makeFogScene(engine::Engine& e) {
  auto& rs = engine::RenderSettings::of(e);
  rs.fog = true;
  rs.fogColor = vec4(0.2f, 0.2f, 0.2f, 1.f);  // whatever the scene had: the changer sets the day fog
  rs.fogEndDistance = 200.f;
  FogScene s;
  s.day = engine::Material::make("Daytime");
  s.sunset = engine::Material::make("Sunset");
  s.day->setFloat("_Blend", 0.4f);
  s.sunset->setFloat("_Blend", 0.7f);
  rs.skybox = s.day;
  auto& light = e.create("Sun").add<engine::Light>();
  light.color = kSunDay;
  s.sun = &light;
  auto& f = e.create("FogChanger").add<game::FogChanger>();
  f.daycolor = kDayFog;
  f.sunsetcolor = kSunsetFog;
  f.FogColor = kThick;
  f.sunclear = kSunDay;
  f.sunsunset = kSunLow;
  f.Daytime = s.day;
  f.Sunset = s.sunset;
  f.sun = &light;
  s.fog = &f;
  e.runFrame(kFrame);  // its start: day fog, then asleep
  return s;
}

void expectColour(const vec4& got, const vec4& want) {
  EXPECT_NEAR(glm::length(got - want), 0.f, 1e-4f) << got.x << " " << got.y << " " << got.z;
}

TEST(FogChanger, WithoutStepsTheDayFogHoldsAt350Metres) {
  engine::Engine e;
  FogScene s = makeFogScene(e);
  auto& rs = engine::RenderSettings::of(e);
  EXPECT_FALSE(s.fog->enabled());
  EXPECT_TRUE(s.fog->sunset);
  for (int minute = 0; minute < 3; ++minute) {
    run(e, 3600);
    EXPECT_EQ(rs.fogColor, kDayFog);
    EXPECT_FLOAT_EQ(rs.fogEndDistance, 350.f);
  }
  EXPECT_FLOAT_EQ(s.day->getFloat("_Blend"), 0.f);
  EXPECT_FLOAT_EQ(s.sunset->getFloat("_Blend"), 0.f);
  EXPECT_EQ(rs.skybox, s.day);
  EXPECT_EQ(s.sun->color, kSunDay);
}

TEST(FogChanger, OneStepWhileFoggingThickensTheFogWithinASecond) {
  engine::Engine e;
  FogScene s = makeFogScene(e);
  auto& rs = engine::RenderSettings::of(e);
  // Both flags are set by hand, as the scene does when a change begins. Without them a step has no
  // effect, as the next test shows.
  s.fog->changing = true;
  s.fog->fogging = true;
  s.fog->FogPosiibilty();
  EXPECT_FLOAT_EQ(s.fog->CurrentBlend, 0.2f);
  EXPECT_TRUE(s.fog->enabled());

  // The fog end runs from 350 at blend 0 to 50 at blend 1, so a blend of 0.2 aims at 350 - 0.2 *
  // 300 = 290. Half a second covers half of those 60 metres, giving 320.
  run(e, 30);  // it glides rather than jumps
  EXPECT_NEAR(rs.fogEndDistance, 320.f, 0.5f);
  run(e, 31);  // one second, give or take a frame's rounding
  EXPECT_FALSE(s.fog->enabled());
  EXPECT_FLOAT_EQ(s.fog->shownBlend(), 0.2f);
  EXPECT_NEAR(rs.fogEndDistance, 290.f, 1e-3f);
  expectColour(rs.fogColor, kDayFog + (kThick - kDayFog) * 0.2f);
  EXPECT_NEAR(s.day->getFloat("_Blend"), 0.2f, 1e-6f);
  EXPECT_EQ(rs.skybox, s.day);

  // Steps pile up but never past full fog.
  for (int i = 0; i < 7; ++i) s.fog->FogPosiibilty();
  EXPECT_FLOAT_EQ(s.fog->CurrentBlend, 1.f);
}

TEST(FogChanger, AStepOutsideAChangeMovesNothing) {
  engine::Engine e;
  FogScene s = makeFogScene(e);
  s.fog->FogPosiibilty();
  EXPECT_FLOAT_EQ(s.fog->CurrentBlend, 0.f);
  e.runFrame(kFrame);
  EXPECT_FALSE(s.fog->enabled());
  EXPECT_FLOAT_EQ(engine::RenderSettings::of(e).fogEndDistance, 350.f);
}

TEST(FogChanger, DayToSunsetToDayCycle) {
  engine::Engine e;
  FogScene s = makeFogScene(e);
  auto& rs = engine::RenderSettings::of(e);

  // What must hold after the five steps of each phase. The phases share one scene and run in
  // order, each starting from the state the one before left, so they cannot be reordered or run
  // alone.
  struct Phase {
    const char* name;
    bool begins;  // the scene starts a change: changing and fogging set
    std::shared_ptr<engine::Material> sky;
    float dayBlend, sunsetBlend, fogEnd;
    vec4 fog, sun;
    bool fogging, changing, sunset;
    vec4 sunHalfway;  // after two of the five steps
  };
  // Two steps of 0.2 leave 0.6 of the day sun while the sunset clears, so green is 0.5 + 0.46 *
  // 0.6 = 0.776. When the sunset fogs in, the sun climbs back from its low colour, and two steps
  // give a share of 0.4.
  const vec4 sunMix = kSunLow + (kSunDay - kSunLow) * 0.6f;  // c = 0.6 in the sunset halves
  const Phase phases[] = {
      {"day fogs in", true, s.sunset, 1.f, 1.f, 50.f, kThick, kSunDay, false, true, true, kSunDay},
      {"sunset clears", false, s.sunset, 1.f, 0.f, 350.f, kSunsetFog, kSunLow, false, false, false, sunMix},
      {"sunset fogs in", true, s.day, 1.f, 1.f, 50.f, kThick, kSunDay, false, true, false,
       kSunLow + (kSunDay - kSunLow) * 0.4f},
      {"day clears", false, s.day, 0.f, 1.f, 350.f, kDayFog, kSunDay, false, false, true, kSunDay},
  };
  for (const Phase& p : phases) {
    SCOPED_TRACE(p.name);
    if (p.begins) {
      s.fog->changing = true;
      s.fog->fogging = true;
    }
    // Five steps of 0.2 take the blend through its whole range. Each gets 65 frames, a little over
    // the second a glide needs, so the changer must be asleep before the next step.
    for (int step = 0; step < 5; ++step) {
      s.fog->FogPosiibilty();
      run(e, 65);
      EXPECT_FALSE(s.fog->enabled());
      if (step == 1) {
        expectColour(s.sun->color, p.sunHalfway);
      }
    }
    // The skybox is already the other one when a fogging-in phase ends. The swap happens at full
    // fog, where the fog colour is the same thick grey for day and sunset.
    EXPECT_EQ(rs.skybox, p.sky);
    EXPECT_FLOAT_EQ(s.day->getFloat("_Blend"), p.dayBlend);
    EXPECT_FLOAT_EQ(s.sunset->getFloat("_Blend"), p.sunsetBlend);
    EXPECT_NEAR(rs.fogEndDistance, p.fogEnd, 1e-3f);
    expectColour(rs.fogColor, p.fog);
    expectColour(s.sun->color, p.sun);
    // The flags carry the cycle on: fogging drops at full fog, so the next five steps clear it,
    // while changing stays set until the air is clear. Only then does sunset flip, true meaning
    // that the next change leads to the sunset and false that it leads back to day.
    EXPECT_EQ(s.fog->fogging, p.fogging);
    EXPECT_EQ(s.fog->changing, p.changing);
    EXPECT_EQ(s.fog->sunset, p.sunset);
  }
}

}  // namespace
