// The car models: every roster car and every traffic kind has a silhouette of its own
// with glass, turning wheels and lamps, and the lamps follow braking and signalling.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "game/scenes/CarLamps.h"
#include "game/scenes/CarShapes.h"
#include "game/scenes/Props.h"
#include "game/scenes/WheelSpin.h"
#include "game/scenes/WorldData.h"
#include "game/traffic/TrafficSignal.h"

namespace {

using engine::vec3;
using engine::vec4;
using game::props::CarShape;

size_t triangles(const engine::SceneObject& root, const char* part) {
  const engine::SceneObject* o = *part ? root.findChild(part) : &root;
  if (!o) return 0;
  std::vector<engine::MeshRenderer*> rs;
  o->collectInChildren(rs, true);
  size_t n = 0;
  for (const auto* r : rs) n += r->mesh ? r->mesh->triangleCount() : 0;
  return n;
}

float emission(const engine::SceneObject& car, const char* lamp) {
  return glm::length(car.findChild(lamp)->get<engine::MeshRenderer>()->material->getColor("_EmissionColor", vec4(0.f)));
}

TEST(Cars, EveryRosterCarAndTrafficKindHasItsOwnShapeWithGlassWheelsAndLamps) {
  struct Model {
    std::string name;
    CarShape shape;
    vec3 size;
  };
  std::vector<Model> models;
  for (const game::CarData& c : game::WorldData::get().cars)
    models.push_back({c.name, game::props::shapeForName(c.name), c.size});
  for (CarShape s : {CarShape::Hatch, CarShape::Sedan, CarShape::Van, CarShape::Wagon, CarShape::Truck, CarShape::Bus})
    models.push_back({game::props::shapeName(s), s, vec3(2.f, 1.6f, 5.f)});
  ASSERT_GE(models.size(), 15u);
  std::set<CarShape> rosterShapes;
  std::set<std::tuple<size_t, int, int, int>> silhouettes;
  auto paint = engine::Material::make("Paint", vec4(0.8f, 0.1f, 0.1f, 1.f));
  for (size_t i = 0; i < models.size(); ++i) {
    const Model& m = models[i];
    SCOPED_TRACE(m.name);
    auto car = game::props::carModel(m.name, m.size, paint, m.shape);
    const size_t body = triangles(*car, "Model/Body"), glass = triangles(*car, "Model/Glass");
    EXPECT_GT(body, 20u);
    EXPECT_GT(glass, 8u);
    const engine::SceneObject* wheels = car->findChild("Model/Wheels");
    ASSERT_NE(wheels, nullptr);
    EXPECT_EQ(wheels->children().size(), 4u);
    for (const auto& w : wheels->children()) {
      EXPECT_GT(triangles(*w, ""), 20u);
      // Far off, a plainer wheel of the same size.
      const auto* r = w->get<engine::MeshRenderer>();
      ASSERT_TRUE(r->farMesh);
      EXPECT_LT(r->farMesh->indices.size() * 2, r->mesh->indices.size());
      const engine::MeshBounds near = r->mesh->bounds(), far = r->farMesh->bounds();
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(far.min[k], near.min[k], 0.1f * m.size.y);
        EXPECT_NEAR(far.max[k], near.max[k], 0.1f * m.size.y);
      }
      EXPECT_EQ(r->meshFor(game::props::kFarWheel - 1.f), r->mesh);
      EXPECT_EQ(r->meshFor(game::props::kFarWheel + 1.f), r->farMesh);
    }
    for (const char* lamp : {"HeadLights", "BrakeLights", "LeftSignal", "RightSignal"})
      EXPECT_GT(triangles(*car, lamp), 0u) << lamp;
    if (i < game::WorldData::get().cars.size()) rosterShapes.insert(m.shape);
    // The silhouette: where the glasshouse starts and ends along the car and how high it
    // reaches, as shares of the car's size, with the body's make-up.
    const engine::MeshBounds g = car->findChild("Model/Glass")->get<engine::MeshRenderer>()->mesh->bounds();
    silhouettes.insert({body, static_cast<int>(std::lround(g.min.z / m.size.z * 100.f)),
                        static_cast<int>(std::lround(g.max.z / m.size.z * 100.f)),
                        static_cast<int>(std::lround(g.max.y / m.size.y * 100.f))});
  }
  // The nine roster cars come in at least eight shapes (the two hatches share one), and
  // no two shapes build the same body and glass.
  EXPECT_GE(rosterShapes.size(), 8u);
  std::set<CarShape> all;
  for (const Model& m : models) all.insert(m.shape);
  EXPECT_EQ(silhouettes.size(), all.size());
}

TEST(Cars, BrakeLampsLightWhenTheCarSlowsAndSignalLampsBlinkWithTheSignal) {
  engine::Engine e;
  auto paint = engine::Material::make("Paint", vec4(0.2f, 0.3f, 0.7f, 1.f));
  engine::SceneObject& car = e.create("Car").addChild(game::props::carModel("Car", vec3(1.8f, 1.45f, 4.4f), paint));
  engine::SceneObject& signalObj = car.createChild("Signal");
  signalObj.createChild("Lit").setActive(false);
  auto& signal = signalObj.add<game::TrafficSignal>();
  signal.setEnabled(false);
  auto& lamps = game::CarLamps::addTo(car);
  lamps.leftSignal.reset(&signal);
  auto& spin = game::WheelSpin::addTo(car, 0.32f);

  const float dt = 1.f / 60.f;
  float speed = 20.f;
  auto drive = [&](int frames, float decel) {
    for (int i = 0; i < frames; ++i) {
      speed = std::max(0.f, speed - decel * dt);
      car.transform().setPosition(car.transform().position() + vec3(0.f, 0.f, speed * dt));
      e.runFrame(dt);
    }
  };
  drive(60, 0.f);  // cruising: dark
  EXPECT_FALSE(lamps.braking());
  EXPECT_EQ(emission(car, "BrakeLights"), 0.f);
  EXPECT_GT(spin.angle(), 0.f);  // the wheels roll with the car
  drive(20, 8.f);                // a hard stop begins
  EXPECT_TRUE(lamps.braking());
  EXPECT_GT(emission(car, "BrakeLights"), 0.5f);
  drive(60, 0.f);
  EXPECT_FALSE(lamps.braking());
  EXPECT_EQ(emission(car, "BrakeLights"), 0.f);

  // The model's left signal lamps light exactly while the signal's lamp does.
  signal.Work = true;
  signal.setEnabled(true);
  int lit = 0;
  for (int i = 0; i < 120; ++i) {
    drive(1, 0.f);
    EXPECT_EQ(emission(car, "LeftSignal") > 0.f, signal.lampOn());
    lit += signal.lampOn() ? 1 : 0;
  }
  EXPECT_GT(lit, 20);
  EXPECT_LT(lit, 100);
  EXPECT_EQ(emission(car, "RightSignal"), 0.f);
}

}  // namespace
