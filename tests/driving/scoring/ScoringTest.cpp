// Close passes, the radar fine and diamonds, with the real road controller, HUD and camera
// shake on "Canvas" and the real player car component.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/camera_shaker.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/driving/Diamond.h"
#include "game/driving/PassDetector.h"
#include "game/driving/PathFollover.h"
#include "game/driving/PointCollector.h"
#include "game/driving/PointObj.h"
#include "game/driving/RadarPen.h"
#include "game/driving/RadioHudControls.h"
#include "game/driving/RoadEngine.h"
#include "game/driving/shakeControl.h"
#include "game/traffic/AIC.h"
#include "support/road_fixture.h"

using namespace test_support;
using engine::vec3;

namespace {

// Plays out passes, radar fines and diamond pick-ups by moving objects into trigger boxes and
// letting physics frames report the contact. The Scoring fixture wires a player with a detector on
// each side to a canvas holding the collector, shake and HUD. A contact then leads to counts in
// the store, points through the collector to the road controller, and floating texts under the
// canvas. Objects must start outside the boxes and be moved in after a frame, so that an entry
// takes place.
std::unique_ptr<engine::SceneObject> floatingTextTemplate() {
  auto o = engine::SceneObject::make("PointObj");
  auto& text = o->add<engine::UiText>();
  auto& shadow = o->createChild("Shadow").add<engine::UiText>();
  auto& p = o->add<game::PointObj>();
  p.myText = &text;
  p.childText = &shadow;
  return o;
}

// The engine is declared first and so destroyed last, after the members that refer to its objects.
// The raw pointers own nothing and dangle once a test destroys what they point to.
struct Scoring {
  engine::Engine e;
  RoadScene road;
  engine::SceneObject* canvas = nullptr;
  game::PointCollector* collector = nullptr;
  game::RadioHudControls* hud = nullptr;
  engine::SceneObject* diamondUI = nullptr;
  engine::SceneObject* player = nullptr;
  game::PathFollover* car = nullptr;
  engine::SceneObject* leftDetector = nullptr;
  engine::SceneObject* rightDetector = nullptr;

  Scoring() {
    road = buildRoadScene(e);
    makeMainCamera(e);
    canvas = &e.create("Canvas");
    collector = &canvas->add<game::PointCollector>();
    // The template is a function that makes a new object, so each award gets a text and shadow of
    // its own.
    collector->PointObj = floatingTextTemplate;
    collector->re = road.road;
    canvas->add<game::shakeControl>();
    hud = &canvas->add<game::RadioHudControls>();
    diamondUI = &e.create("DiamondUI");
    diamondUI->setActive(false);
    hud->DiamondUI = diamondUI;

    player = &makePlayerCar(e, vec3(0.f, 0.f, 100.f));
    car = player->get<game::PathFollover>();
    leftDetector = &detector("PassLeft", -1, -2.5f);
    rightDetector = &detector("PassRight", 1, 2.5f);
    // The components look one another up during this frame, so the whole scene has to exist before
    // it runs. The first piece is paid here too, which is the baseline the expected totals below
    // start from.
    e.runFrame(kFrame);  // first road piece: Budget 120, PointTotal 100, totalPTS 100
  }

  // The detector is a child of the player and travels with it. The side, -1 or 1, later decides
  // where the floating text appears.
  engine::SceneObject& detector(const std::string& name, int side, float x) {
    auto& d = player->createChild(name);
    d.transform().setLocalPosition(vec3(x, 0.f, 0.f));
    auto& box = d.add<engine::Collider>();
    box.isTrigger = true;
    box.size = vec3(2.f, 2.f, 6.f);
    d.add<game::PassDetector>().side = side;
    return d;
  }

  // Something that looks like a traffic car to the detectors: a solid sphere below a root
  // with the traffic-car component (kept still).
  engine::SceneObject& trafficCar(vec3 at, bool solid = true, bool underRoot = true) {
    auto& root = e.create("Traffic");
    // Disabled, the component still marks the object as traffic but does not drive it away from
    // where the test puts it.
    root.add<game::AIC>().setEnabled(false);
    root.add<engine::Body>();
    engine::SceneObject& holder = underRoot ? root.createChild("Body") : root;
    auto& sphere = holder.add<engine::Collider>();
    sphere.shape = engine::ColliderShape::Sphere;
    sphere.radius = 0.9f;
    sphere.isTrigger = !solid;
    root.transform().setPosition(at + vec3(0.f, 0.f, 40.f));  // out of reach until moved in
    return root;
  }

  void frames(int n) { runFrames(e, n); }
  // No shaker counts as zero shakes, so the helper also works before one exists.
  size_t shakes() {
    auto* s = engine::CameraShaker::of(e);
    return s ? s->instances().size() : 0;
  }
  std::vector<game::PointObj*> floatingTexts() {
    std::vector<game::PointObj*> out;
    for (auto& c : canvas->children())
      if (auto* p = c->get<game::PointObj>()) out.push_back(p);
    return out;
  }
  int store(const char* key) { return e.store().getInt(key); }
};

}  // namespace

// Above 100 the award is the speed divided by ten, rounded down: 155 gives 15, while exactly 100
// gives nothing. For 155 the budget becomes 135 and the drive total 115, but the stored total 130.
// The speed is set before the car moves in because the award depends on it at the moment of the
// pass.
TEST(PassDetector, AwardIsATenthOfTheSpeedAboveOneHundred) {
  struct Case {
    float speed;
    int award;
  };
  for (Case c : {Case{90.f, 0}, Case{100.f, 0}, Case{100.5f, 10}, Case{109.9f, 10}, Case{110.f, 11}, Case{155.f, 15},
                 Case{213.f, 21}}) {
    SCOPED_TRACE(c.speed);
    Scoring s;
    s.car->Speed = c.speed;
    size_t shakesBefore = s.shakes();
    auto& traffic = s.trafficCar(vec3(2.7f, 0.f, 100.f));
    s.frames(1);
    // A sphere of radius 0.9 at x 2.7 spans 1.8 to 3.6, so it meets the right detector centred on
    // 2.5 and stays clear of the left one.
    traffic.transform().setPosition(vec3(2.7f, 0.f, 100.f));
    s.frames(3);

    EXPECT_EQ(s.store("Pass"), 1);
    EXPECT_EQ(s.shakes(), shakesBefore + 1) << "every pass shakes the camera";
    EXPECT_EQ(s.collector->totalPoint, c.award);
    EXPECT_EQ(s.store("Budget"), 120 + c.award);
    // The award goes into the stored total twice: once here, once through the road controller.
    EXPECT_EQ(s.store("PointTotal"), 100 + 2 * c.award);
    EXPECT_EQ(s.road.road->totalPTS, 100 + c.award);
    EXPECT_EQ(s.road.pts->text, std::to_string(100 + c.award));
    auto texts = s.floatingTexts();
    // A pass without an award still counts and still shakes the camera; it just creates no
    // floating text.
    if (c.award == 0) {
      EXPECT_TRUE(texts.empty());
    } else {
      EXPECT_EQ(s.collector->point, c.award);
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_EQ(texts[0]->myText->text, std::to_string(c.award));
      EXPECT_EQ(texts[0]->transform().localScale(), vec3(1.f));
    }
  }
}

// The text is offset by 250 units times the side. The passes are a few frames apart, so the left
// text comes first among the canvas children and is still alive when the right one appears. At 150
// each pass earns 15, 30 together.
TEST(PassDetector, LeftPassesShowLeftOfCentreRightPassesRight) {
  Scoring s;
  s.car->Speed = 150.f;
  auto& left = s.trafficCar(vec3(-2.7f, 0.f, 100.f));
  auto& right = s.trafficCar(vec3(2.7f, 0.f, 100.f));
  s.frames(1);
  left.transform().setPosition(vec3(-2.7f, 0.f, 100.f));
  s.frames(2);
  right.transform().setPosition(vec3(2.7f, 0.f, 100.f));
  s.e.runFrame(kFrame / 10);  // a physics step, but barely any rise
  s.frames(1);
  auto texts = s.floatingTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NEAR(texts[0]->transform().localPosition().x, -250.f, 1e-3f);
  EXPECT_NEAR(texts[1]->transform().localPosition().x, 250.f, 1e-3f);
  EXPECT_EQ(s.store("Pass"), 2);
  EXPECT_EQ(s.collector->totalPoint, 30);
}

// Each object fails one condition: the first has a trigger instead of a solid collider, the second
// has its collider on the root and not on a child, and the third has no traffic component.
TEST(PassDetector, OnlySolidCollidersOfTrafficCarsCount) {
  Scoring s;
  s.car->Speed = 150.f;
  auto& sensor = s.trafficCar(vec3(2.7f, 0.f, 100.f), /*solid=*/false);
  auto& bare = s.trafficCar(vec3(2.7f, 0.f, 100.f), true, /*underRoot=*/false);
  auto& other = s.e.create("Lorry");
  other.add<engine::Body>();
  other.createChild("Body").add<engine::Collider>().shape = engine::ColliderShape::Sphere;
  other.transform().setPosition(vec3(2.7f, 0.f, 140.f));
  s.frames(1);
  for (auto* o : {&sensor, &bare, &other}) o->transform().setPosition(vec3(2.7f, 0.f, 100.f));
  s.frames(3);
  EXPECT_EQ(s.store("Pass"), 0);
  EXPECT_EQ(s.collector->totalPoint, 0);
}

// The detectors find the collector and the shake once, at start. When those go, a pass
// still counts; what took their place (made later, most likely in the same memory) was
// never found by the detectors and is not reached through their old references.
TEST(PassDetector, ACollectorAndShakeThatWentAreNeverReadAgain) {
  for (bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced on the canvas" : "gone with the canvas");
    Scoring s;
    s.car->Speed = 150.f;
    game::PointCollector* later = nullptr;
    if (replaced) {
      s.e.destroy(*s.collector);
      s.e.destroy(*s.canvas->get<game::shakeControl>());
      s.frames(1);
      later = &s.canvas->add<game::PointCollector>();
      later->PointObj = floatingTextTemplate;
      later->re = s.road.road;
      s.canvas->add<game::shakeControl>();
    } else {
      s.e.destroy(*s.canvas);
    }
    // The collector is gone in both cases, so the fixture's pointer is cleared to keep it from
    // being followed.
    s.collector = nullptr;
    s.frames(1);
    const size_t shakesBefore = s.shakes();

    auto& traffic = s.trafficCar(vec3(2.7f, 0.f, 100.f));
    s.frames(1);
    traffic.transform().setPosition(vec3(2.7f, 0.f, 100.f));
    s.frames(3);
    EXPECT_EQ(s.store("Pass"), 1);
    EXPECT_EQ(s.shakes(), shakesBefore);
    // The texts are looked up through the canvas, which exists here but has been destroyed in the
    // other case.
    if (later) {
      EXPECT_EQ(later->totalPoint, 0);
      EXPECT_TRUE(s.floatingTexts().empty());
    }
  }
}

// The fine needs a speed strictly above 125 and is taken once per showing of the radar; switching
// the radar off and on arms it again.
TEST(RadarPen, FinesFiveHundredOnceAboveOneHundredTwentyFive) {
  Scoring s;
  auto& radar = s.e.create("Radar");
  radar.setActive(false);
  auto& box = radar.add<engine::Collider>();
  box.isTrigger = true;
  box.size = vec3(10.f, 4.f, 4.f);
  auto& flash = radar.createChild("Flash");
  auto& pen = radar.add<game::RadarPen>();
  pen.Flash = &flash;
  radar.transform().setPosition(vec3(0.f, 0.f, 200.f));
  radar.setActive(true);
  EXPECT_FALSE(flash.activeSelf());

  // Less than the fine, so that the budget has to stop at 0. The point totals have no such floor
  // and drop from 100 to -400.
  s.e.store().setInt("Budget", 300);
  // Drives into the box and out again. Leaving matters: without it the next call would find the
  // player already inside and there would be no new entry.
  auto drive = [&](float speed) {
    s.car->Speed = speed;
    s.player->transform().setPosition(vec3(0.f, 0.f, 200.f));
    s.frames(2);
    s.player->transform().setPosition(vec3(0.f, 0.f, 100.f));
    s.frames(2);
  };

  drive(125.f);  // at the limit: nothing
  EXPECT_EQ(s.store("Budget"), 300);
  EXPECT_FALSE(pen.fired());
  EXPECT_TRUE(s.floatingTexts().empty());

  drive(125.5f);
  EXPECT_TRUE(pen.fired());
  EXPECT_TRUE(flash.activeSelf());
  EXPECT_EQ(s.store("Budget"), 0) << "the fine never leaves a debt";
  EXPECT_EQ(s.road.road->totalPTS, 100 - 500);
  EXPECT_EQ(s.road.pts->text, "-400");
  EXPECT_EQ(s.store("PointTotal"), 100 - 500);
  auto texts = s.floatingTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->myText->text, "RADAR PENALTY 500 pts");
  EXPECT_EQ(texts[0]->childText->text, "RADAR PENALTY 500 pts");
  EXPECT_NEAR(texts[0]->transform().localPosition().x, 0.f, 1e-3f);
  EXPECT_EQ(s.store("Pass"), 0);

  // A full budget makes a second fine visible; left at 0 it would look the same whether or not one
  // was taken.
  s.e.store().setInt("Budget", 1000);
  drive(180.f);  // once per showing
  EXPECT_EQ(s.store("Budget"), 1000);

  radar.setActive(false);  // the road controller puts it up again later
  radar.setActive(true);
  EXPECT_FALSE(pen.fired());
  EXPECT_FALSE(flash.activeSelf());
  drive(180.f);
  EXPECT_EQ(s.store("Budget"), 500);
}

// Traffic enters the trigger first and must leave the diamond in place. The count then starts from
// 2, so reaching 3 shows that the pick-up adds to the stored value.
TEST(DiamondPickUp, OnlyThePlayerCollectsIt) {
  Scoring s;
  auto& dia = s.e.create("Diamond");
  auto& box = dia.add<engine::Collider>();
  box.isTrigger = true;
  box.size = vec3(2.f);
  dia.add<game::Diamond>();
  dia.transform().setPosition(vec3(0.f, 0.f, 300.f));

  auto& traffic = s.trafficCar(vec3(0.f, 0.f, 300.f));
  s.frames(1);
  traffic.transform().setPosition(vec3(0.f, 0.f, 300.f));
  s.frames(3);
  EXPECT_TRUE(dia.activeSelf());
  EXPECT_EQ(s.store("Dias"), 0);

  s.e.store().setInt("Dias", 2);
  s.player->transform().setPosition(vec3(0.f, 0.f, 300.f));
  s.frames(2);
  EXPECT_FALSE(dia.activeSelf());
  EXPECT_EQ(s.store("Dias"), 3);
  EXPECT_TRUE(s.diamondUI->activeSelf());
}

// Road and player are found during the first frame, so both must exist by then. At 120 the award
// is 12, which lifts the total from 100 to 112.
TEST(PointCollector, FindsTheRoadControllerByNameWhenTheSceneLeavesItUnset) {
  engine::Engine e;
  RoadScene road = buildRoadScene(e);
  auto& canvas = e.create("Canvas");
  auto& collector = canvas.add<game::PointCollector>();
  auto& player = makePlayerCar(e, vec3(0.f));
  e.runFrame(kFrame);
  EXPECT_EQ(collector.re.get(), road.road);
  EXPECT_EQ(collector.player.get(), player.get<game::PathFollover>());
  player.get<game::PathFollover>()->Speed = 120.f;
  collector.EarnPoint(-1);  // no floating-text template: the points still count
  EXPECT_EQ(road.road->totalPTS, 112);
  EXPECT_EQ(collector.totalPoint, 12);
}

// Thirty frames are half a second: 15 units a second gives a rise of 7.5, and opacity has fallen
// from 1 to 0.5, shared by the text and its shadow.
TEST(PointObj, RisesFifteenUnitsASecondAndIsGoneAfterOneSecond) {
  Scoring s;
  s.car->Speed = 120.f;
  s.collector->EarnPoint(1);
  auto texts = s.floatingTexts();
  ASSERT_EQ(texts.size(), 1u);
  // The text destroys itself, so it is watched through a reference that turns empty; a raw pointer
  // would dangle.
  engine::Ref<game::PointObj> text(texts[0]);
  float y0 = text->transform().position().y;
  s.frames(30);
  ASSERT_TRUE(text);
  EXPECT_NEAR(text->transform().position().y - y0, 7.5f, 1e-3f);
  EXPECT_NEAR(text->opacity(), 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(text->myText->color.w, text->opacity());
  EXPECT_FLOAT_EQ(text->childText->color.w, text->opacity());
  s.frames(31);
  // Around the one-second mark the object may be gone already or still be there fully faded, and
  // both are accepted. Two frames later it must be gone.
  EXPECT_TRUE(!text || text->opacity() == 0.f);
  s.frames(2);
  EXPECT_FALSE(text);
  EXPECT_TRUE(s.floatingTexts().empty());
}
