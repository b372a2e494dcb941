#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/log/log.h"

namespace {

using engine::Body;
using engine::Collider;
using engine::ColliderShape;
using engine::Contact;
using engine::PhysicsWorld;
using engine::SceneObject;
using engine::vec3;
using engine::WorldShape;

// Writes every contact event as "enter other", "leave other" or "hit other" and can run
// a hook inside the handler.
struct Recorder : engine::Behaviour {
  std::vector<std::string> log;
  std::vector<Contact> contacts;
  std::function<void(Collider&)> onEnterHook;
  std::function<void(const Contact&)> onHitHook;

  void onTriggerEnter(Collider& other) override {
    log.push_back("enter " + other.name());
    if (onEnterHook) onEnterHook(other);
  }
  void onTriggerLeave(Collider& other) override { log.push_back("leave " + other.name()); }
  void onCollision(const Contact& c) override {
    log.push_back("hit " + c.other->name());
    contacts.push_back(c);
    if (onHitHook) onHitHook(c);
  }
  int count(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  engine::Engine e;

  // One physics step per frame.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) e.runFrame(e.clock().fixedDt());
  }

  Collider& box(SceneObject& o, vec3 size = vec3(1.f), bool trigger = false) {
    auto& c = o.add<Collider>();
    c.shape = ColliderShape::Box;
    c.size = size;
    c.isTrigger = trigger;
    return c;
  }
  Collider& sphere(SceneObject& o, float radius = 0.5f, bool trigger = false) {
    auto& c = o.add<Collider>();
    c.shape = ColliderShape::Sphere;
    c.radius = radius;
    c.isTrigger = trigger;
    return c;
  }
  // An object with a recorder, a collider and optionally a body, at position p.
  SceneObject& thing(const std::string& name, vec3 p, bool body, bool trigger = false) {
    auto& o = e.create(name);
    o.transform().setPosition(p);
    if (body) o.add<Body>();
    box(o, vec3(1.f), trigger);
    o.add<Recorder>();
    return o;
  }
  static Recorder& rec(SceneObject& o) { return *o.get<Recorder>(); }
};

// A body driving through a trigger zone, one step at a time: exactly one enter when it
// arrives and one leave when it is out, however many steps it stays inside.
TEST_F(PhysicsTest, TriggerEnterAndLeaveOncePerOverlap) {
  auto& zone = thing("zone", vec3(0.f), false, true);
  auto& car = thing("car", vec3(-3.f, 0.f, 0.f), true);
  std::vector<float> xs = {-3.f, -2.f, -0.9f, -0.5f, 0.f, 0.5f, 0.9f, 2.f, 3.f};
  std::vector<int> entersAfter = {0, 0, 1, 1, 1, 1, 1, 1, 1};
  std::vector<int> leavesAfter = {0, 0, 0, 0, 0, 0, 0, 1, 1};
  for (size_t i = 0; i < xs.size(); ++i) {
    car.transform().setPosition({xs[i], 0.f, 0.f});
    step();
    SCOPED_TRACE("x=" + std::to_string(xs[i]));
    EXPECT_EQ(rec(zone).count("enter car"), entersAfter[i]);
    EXPECT_EQ(rec(zone).count("leave car"), leavesAfter[i]);
    EXPECT_EQ(rec(car).count("enter zone"), entersAfter[i]);
    EXPECT_EQ(rec(car).count("leave zone"), leavesAfter[i]);
  }
  EXPECT_EQ(rec(zone).count("hit car"), 0);  // a trigger pair never collides

  // Coming back is a new overlap period.
  car.transform().setPosition(vec3(0.f));
  step(3);
  EXPECT_EQ(rec(zone).count("enter car"), 2);
}

// Which pairs interact at all.
TEST_F(PhysicsTest, PairsNeedABodyAndNotTheSameOne) {
  struct Case {
    const char* name;
    bool aBody, bBody, aTrigger, bTrigger;
    bool sameBody;        // both colliders are children of one body object
    const char* expectA;  // what a's recorder logs, "" for nothing
    const char* expectB;
  };
  const Case cases[] = {
      {"trigger-trigger with a body", true, false, true, true, false, "enter b", "enter a"},
      {"solid with a body", false, true, false, false, false, "hit b", "hit a"},
      {"trigger and solid", true, false, false, true, false, "enter b", "enter a"},
      {"two bodies", true, true, false, false, false, "hit b", "hit a"},
      {"no body, triggers", false, false, true, true, false, "", ""},
      {"no body, solid", false, false, false, false, false, "", ""},
      {"same body", false, false, false, false, true, "", ""},
      {"same body, triggers", false, false, true, true, true, "", ""},
  };
  auto expected = [](const char* line) { return *line ? std::vector<std::string>{line} : std::vector<std::string>{}; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine fresh;
    SceneObject *a, *b;
    if (c.sameBody) {
      auto& car = fresh.create("car");
      car.add<Body>();
      a = &car.createChild("a");
      b = &car.createChild("b");
    } else {
      a = &fresh.create("a");
      b = &fresh.create("b");
      if (c.aBody) a->add<Body>();
      if (c.bBody) b->add<Body>();
    }
    b->transform().setPosition({0.5f, 0.f, 0.f});
    box(*a, vec3(1.f), c.aTrigger);
    box(*b, vec3(1.f), c.bTrigger);
    auto& ra = a->add<Recorder>();
    auto& rb = b->add<Recorder>();
    for (int i = 0; i < 3; ++i) fresh.runFrame(fresh.clock().fixedDt());
    EXPECT_EQ(ra.log, expected(c.expectA));
    EXPECT_EQ(rb.log, expected(c.expectB));
    EXPECT_EQ(PhysicsWorld::of(fresh).pairCount(), *c.expectA ? 1u : 0u);
  }
}

// A solid pair reports the start of each touch once, to both sides, with self/other the
// right way round and the normal pushing self away from other.
TEST_F(PhysicsTest, CollisionOncePerContactStart) {
  auto& wall = thing("wall", vec3(0.f), false);
  auto& car = thing("car", {-0.9f, 0.f, 0.f}, true);  // 0.1 into the wall
  step(4);
  ASSERT_EQ(rec(car).log, std::vector<std::string>{"hit wall"});
  ASSERT_EQ(rec(wall).log, std::vector<std::string>{"hit car"});
  const Contact& cc = rec(car).contacts[0];
  EXPECT_EQ(cc.self, car.get<Collider>());
  EXPECT_EQ(cc.other, wall.get<Collider>());
  EXPECT_NEAR(cc.normal.x, -1.f, 1e-4f);
  EXPECT_GT(cc.point.x, -1.f);
  EXPECT_LT(cc.point.x, 0.5f);
  const Contact& wc = rec(wall).contacts[0];
  EXPECT_EQ(wc.self, wall.get<Collider>());
  EXPECT_NEAR(wc.normal.x, 1.f, 1e-4f);

  car.transform().setPosition({-3.f, 0.f, 0.f});
  step(2);
  EXPECT_EQ(rec(car).count("hit wall"), 1);  // no event for separating
  car.transform().setPosition({-0.5f, 0.f, 0.f});
  step(2);
  EXPECT_EQ(rec(car).count("hit wall"), 2);
  EXPECT_EQ(rec(wall).count("hit car"), 2);
}

// A collider on a child of the body: the child's behaviours and the body's object both
// hear about it, each once.
TEST_F(PhysicsTest, EventsReachTheBodysObject) {
  auto& car = e.create("car");
  car.add<Body>();
  auto& carRec = car.add<Recorder>();
  auto& hull = car.createChild("hull");
  hull.transform().setLocalPosition({0.f, 0.f, 2.f});
  box(hull);
  auto& hullRec = hull.add<Recorder>();
  auto& zone = thing("zone", vec3(0.f, 0.f, 2.5f), false, true);
  auto& wall = thing("wall", vec3(0.f, 0.f, 10.f), false);
  step();
  EXPECT_EQ(carRec.log, std::vector<std::string>{"enter zone"});
  EXPECT_EQ(hullRec.log, std::vector<std::string>{"enter zone"});
  EXPECT_EQ(rec(zone).log, std::vector<std::string>{"enter hull"});

  car.transform().setPosition({0.f, 0.f, 7.5f});  // hull now at z 9.5, touching the wall
  step();
  EXPECT_EQ(carRec.count("leave zone"), 1);
  EXPECT_EQ(carRec.count("hit wall"), 1);
  ASSERT_EQ(carRec.contacts.size(), 1u);
  EXPECT_EQ(carRec.contacts[0].self, hull.get<Collider>());
  EXPECT_EQ(rec(wall).count("hit hull"), 1);
}

// The exact tests, including cases where the axis-aligned bounds overlap but the shapes
// do not. Each case is also run with the whole scene turned, which must not matter.
TEST(PhysicsOverlap, ShapeTable) {
  auto boxAt = [](vec3 c, vec3 eulerDeg = vec3(0.f), vec3 size = vec3(1.f)) {
    WorldShape s;
    s.shape = ColliderShape::Box;
    s.center = c;
    s.rotation = engine::eulerToQuat(eulerDeg);
    s.halfExtents = size * 0.5f;
    return s;
  };
  auto sphereAt = [](vec3 c, float r) {
    WorldShape s;
    s.shape = ColliderShape::Sphere;
    s.center = c;
    s.radius = r;
    return s;
  };
  const vec3 bar(4.f, 0.2f, 0.2f);
  struct Case {
    const char* name;
    WorldShape a, b;
    bool overlaps;
    bool boundsOnly;  // bounds overlap although the shapes don't
  };
  const Case cases[] = {
      {"spheres apart", sphereAt({0, 0, 0}, 0.5f), sphereAt({1.1f, 0, 0}, 0.5f), false, false},
      {"spheres overlapping", sphereAt({0, 0, 0}, 0.5f), sphereAt({0.99f, 0, 0}, 0.5f), true, false},
      {"sphere within a sphere", sphereAt({0, 0, 0}, 1.f), sphereAt({0.01f, 0, 0}, 0.2f), true, false},
      {"sphere off a box corner", sphereAt({0.9f, 0.9f, 0}, 0.5f), boxAt({0, 0, 0}), false, true},
      {"sphere on a box face", sphereAt({0.9f, 0, 0}, 0.5f), boxAt({0, 0, 0}), true, false},
      {"sphere inside a box", sphereAt({0.1f, 0, 0}, 0.1f), boxAt({0, 0, 0}, {0, 0, 0}, {4, 4, 4}), true, false},
      // A box turned 45 degrees reaches 0.707 along x, an unturned one 0.5.
      {"sphere by a turned box's corner", sphereAt({0.9f, 0, 0}, 0.25f), boxAt({0, 0, 0}, {0, 45, 0}), true, false},
      {"sphere by an unturned box", sphereAt({0.9f, 0, 0}, 0.25f), boxAt({0, 0, 0}), false, false},
      {"sphere by a turned box's face", sphereAt({0.75f, 0, 0.75f}, 0.5f), boxAt({0, 0, 0}, {0, 45, 0}), false, true},
      {"boxes apart", boxAt({0, 0, 0}), boxAt({1.1f, 0, 0}), false, false},
      {"boxes overlapping", boxAt({0, 0, 0}), boxAt({0.9f, 0.2f, -0.3f}), true, false},
      {"turned box by a diagonal box", boxAt({0, 0, 0}, {0, 45, 0}), boxAt({0.9f, 0, 0.9f}), false, true},
      {"turned box closer", boxAt({0, 0, 0}, {0, 45, 0}), boxAt({0.8f, 0, 0.8f}), true, false},
      // Bars edge-on to each other (diamond sections, crossed): only the cross product of
      // their long axes separates them; their edges meet at a height of 0.283.
      {"edge-on bars apart", boxAt({0, 0, 0}, {45, 0, 0}, bar), boxAt({0, 0.3f, 0}, {45, 90, 0}, bar), false, false},
      {"edge-on bars touching", boxAt({0, 0, 0}, {45, 0, 0}, bar), boxAt({0, 0.27f, 0}, {45, 90, 0}, bar), true, false},
  };
  const engine::quat turn = engine::eulerToQuat({20.f, 35.f, 10.f});
  auto turned = [&](WorldShape s) {
    s.center = turn * s.center;
    s.rotation = turn * s.rotation;
    return s;
  };
  for (const Case& c : cases) {
    for (bool whole : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (whole ? " (turned)" : ""));
      WorldShape a = whole ? turned(c.a) : c.a, b = whole ? turned(c.b) : c.b;
      auto ab = engine::overlap(a, b);
      auto ba = engine::overlap(b, a);
      EXPECT_EQ(ab.has_value(), c.overlaps);
      EXPECT_EQ(ba.has_value(), c.overlaps);
      if (ab && ba) {
        EXPECT_NEAR(glm::length(ab->normal), 1.f, 1e-4f);
        EXPECT_NEAR(glm::dot(ab->normal, ba->normal), -1.f, 1e-3f);  // the two views mirror
      }
      if (c.boundsOnly && !whole) {
        EXPECT_TRUE(a.bounds().overlaps(b.bounds()));
      }
    }
  }
  // The normal points from b toward a along the axis of least penetration.
  auto n = engine::overlap(boxAt({0.9f, 0.1f, 0}), boxAt({0, 0, 0}));
  ASSERT_TRUE(n);
  EXPECT_NEAR(n->normal.x, 1.f, 1e-4f);
  auto s = engine::overlap(sphereAt({0, 0.9f, 0}, 0.5f), boxAt({0, 0, 0}));
  ASSERT_TRUE(s);
  EXPECT_NEAR(s->normal.y, 1.f, 1e-4f);
  EXPECT_NEAR(s->point.y, 0.5f, 1e-4f);
}

// Placement comes from the world transform: parent rotation, lossy scale, offset centre.
TEST_F(PhysicsTest, WorldShapeFollowsTheTransform) {
  auto& parent = e.create("parent");
  parent.transform().setPosition({10.f, 0.f, 0.f});
  parent.transform().setEuler({0.f, 90.f, 0.f});
  parent.transform().setLocalScale({2.f, 1.f, 1.f});
  auto& child = parent.createChild("child");
  child.transform().setLocalPosition({1.f, 0.f, 0.f});  // 2 out along the parent's scaled x
  child.transform().setLocalScale({1.f, 3.f, -1.f});    // a mirrored axis still has a positive size
  auto& b = box(child, {1.f, 1.f, 3.f});
  b.center = {0.5f, 0.f, 0.f};
  WorldShape s = b.worldShape();
  EXPECT_NEAR(s.halfExtents.x, 1.f, 1e-5f);
  EXPECT_NEAR(s.halfExtents.y, 1.5f, 1e-5f);
  EXPECT_NEAR(s.halfExtents.z, 1.5f, 1e-5f);
  EXPECT_NEAR(glm::distance(s.center, child.transform().transformPoint(b.center)), 0.f, 1e-5f);
  EXPECT_NEAR(glm::distance(s.center, vec3(10.f, 0.f, -3.f)), 0.f, 1e-4f);  // local +x turned to world -z
  // The box's local z (half 1.5) now lies along world x.
  auto bounds = s.bounds();
  EXPECT_NEAR(bounds.max.x - bounds.min.x, 3.f, 1e-4f);
  EXPECT_NEAR(bounds.max.z - bounds.min.z, 2.f, 1e-4f);

  auto& ball = sphere(child, 0.5f);
  EXPECT_NEAR(ball.worldShape().radius, 1.5f, 1e-5f);  // largest scale axis
}

// Through the world: a turned pillar whose bounds overlap the car's before they touch.
TEST_F(PhysicsTest, TurnedShapesOnlyCollideWhenTheyTouch) {
  auto& pillar = thing("pillar", vec3(0.f), false);
  pillar.transform().setEuler({0.f, 45.f, 0.f});
  auto& car = thing("car", {0.9f, 0.f, 0.9f}, true);
  step(2);
  EXPECT_TRUE(rec(car).log.empty());
  car.transform().setPosition({0.8f, 0.f, 0.8f});
  step();
  EXPECT_EQ(rec(car).log, std::vector<std::string>{"hit pillar"});

  // A ball by the pillar's face (0.35 out, bounds overlapping), then at its corner.
  auto& ball = e.create("ball");
  ball.add<Body>();
  sphere(ball, 0.25f);
  auto& ballRec = ball.add<Recorder>();
  ball.transform().setPosition({-0.6f, 0.f, -0.6f});
  step();
  EXPECT_TRUE(ballRec.log.empty());
  ball.transform().setPosition({-0.9f, 0.f, 0.f});
  step();
  EXPECT_EQ(ballRec.log, std::vector<std::string>{"hit pillar"});
}

// The sweep must find exactly the pairs an all-pairs test finds, while objects jitter
// and sometimes jump far (so the kept order is badly out of date).
TEST_F(PhysicsTest, SweepMatchesAllPairs) {
  // Keeps the set of colliders it is inside, from enter and leave alone.
  struct Tracker : engine::Behaviour {
    std::set<std::string> inside;
    int doubled = 0;
    void onTriggerEnter(Collider& o) override { doubled += !inside.insert(o.name()).second; }
    void onTriggerLeave(Collider& o) override { doubled += inside.erase(o.name()) != 1; }
  };
  std::mt19937 rng(7);
  auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  std::vector<SceneObject*> objs;
  for (int i = 0; i < 60; ++i) {
    auto& o = e.create("o" + std::to_string(i));
    if (i % 2 == 0) o.add<Body>();
    o.transform().setPosition({uni(-10, 10), uni(-1, 1), uni(-10, 10)});
    o.transform().setEuler({0.f, uni(0, 360), uni(0, 30)});
    if (i % 3 == 0)
      sphere(o, uni(0.3f, 1.5f), true);
    else
      box(o, {uni(0.5f, 3), uni(0.5f, 2), uni(0.5f, 3)}, true);
    o.add<Tracker>();
    objs.push_back(&o);
  }
  int overlapsSeen = 0;
  for (int stepNo = 0; stepNo < 40; ++stepNo) {
    for (auto* o : objs) {
      float roll = uni(0, 1);
      if (roll < 0.05f)
        o->transform().setPosition({uni(-10, 10), uni(-1, 1), uni(-10, 10)});
      else if (roll < 0.5f)
        o->transform().translate({uni(-0.5f, 0.5f), 0.f, uni(-0.5f, 0.5f)});
    }
    step();
    std::map<std::string, std::set<std::string>> expected;
    for (size_t i = 0; i < objs.size(); ++i)
      for (size_t j = i + 1; j < objs.size(); ++j) {
        auto* a = objs[i]->get<Collider>();
        auto* b = objs[j]->get<Collider>();
        if (!a->attachedBody() && !b->attachedBody()) continue;
        if (engine::overlap(a->worldShape(), b->worldShape())) {
          expected[a->name()].insert(b->name());
          expected[b->name()].insert(a->name());
          ++overlapsSeen;
        }
      }
    for (auto* o : objs) {
      SCOPED_TRACE(o->name() + " at step " + std::to_string(stepNo));
      ASSERT_EQ(o->get<Tracker>()->inside, expected[o->name()]);
      ASSERT_EQ(o->get<Tracker>()->doubled, 0);
    }
  }
  EXPECT_GT(overlapsSeen, 100);  // the scene is dense enough to mean something
}

// Handlers that destroy the other object or switch themselves off mid-delivery.
TEST_F(PhysicsTest, HandlersMayDestroyAndDeactivate) {
  auto& zone = thing("zone", vec3(0.f), false, true);
  thing("coin", vec3(0.2f, 0.f, 0.f), false, true);
  auto& car = thing("car", vec3(-5.f, 0.f, 0.f), true);
  // The car picks up the coin; the zone switches itself off on entry.
  rec(car).onEnterHook = [&](Collider& other) {
    if (other.name() == "coin") e.destroy(other.object());
  };
  rec(zone).onEnterHook = [&](Collider&) { zone.setActive(false); };
  auto& second = zone.add<Recorder>();  // runs after the one that switches the object off
  car.transform().setPosition(vec3(0.f));
  step();
  EXPECT_EQ(rec(car).count("enter coin"), 1);
  EXPECT_EQ(rec(car).count("enter zone"), 1);  // the car still hears about the zone
  EXPECT_EQ(rec(zone).count("enter car"), 1);
  EXPECT_TRUE(second.log.empty());  // inactive by the time its turn came
  EXPECT_FALSE(e.find("coin"));
  EXPECT_EQ(PhysicsWorld::of(e).colliderCount(), 1u);

  // Colliders that went away drop out of their pairs without a leave.
  car.transform().setPosition({-5.f, 0.f, 0.f});
  step(2);
  EXPECT_EQ(rec(car).count("leave zone"), 0);
  EXPECT_EQ(rec(car).count("leave coin"), 0);
  EXPECT_EQ(PhysicsWorld::of(e).pairCount(), 0u);

  // Back on, it is a fresh overlap.
  rec(zone).onEnterHook = nullptr;
  zone.setActive(true);
  car.transform().setPosition(vec3(0.f));
  step();
  EXPECT_EQ(rec(car).count("enter zone"), 2);

  // A collision handler destroying its own body, and one on the other side that throws.
  engine::LogCapture logs;
  auto& wall = thing("wall", {3.f, 0.f, 0.f}, false);
  rec(wall).onHitHook = [](const Contact&) { throw std::runtime_error("boom"); };
  rec(car).onHitHook = [&](const Contact&) { e.destroy(car); };
  car.transform().setPosition({2.5f, 0.f, 0.f});
  step(2);
  EXPECT_FALSE(e.find("car"));
  EXPECT_EQ(rec(wall).count("hit car"), 1);
  EXPECT_TRUE(logs.contains("boom"));
  EXPECT_EQ(PhysicsWorld::of(e).colliderCount(), 2u);  // zone and wall
}

// When the side that hears first destroys the other side's object, the other side's
// own event is skipped: it is already on its way out.
TEST_F(PhysicsTest, DestroyedReceiverIsSkipped) {
  auto& car = thing("car", vec3(0.f), true);
  auto& coin = thing("coin", vec3(0.1f, 0.f, 0.f), false, true);
  ASSERT_LT(car.get<Collider>()->worldId(), coin.get<Collider>()->worldId());  // the car hears first
  bool coinHeard = false;
  rec(coin).onEnterHook = [&](Collider&) { coinHeard = true; };
  rec(car).onEnterHook = [&](Collider& other) { e.destroy(other.object()); };
  step();
  EXPECT_EQ(rec(car).log, std::vector<std::string>{"enter coin"});
  EXPECT_FALSE(coinHeard);
  EXPECT_FALSE(e.find("coin"));
  step();
  EXPECT_EQ(rec(car).log, std::vector<std::string>{"enter coin"});
}

// Ray casts read current transforms and return the nearest hit.
TEST_F(PhysicsTest, RaycastNearestHit) {
  auto& near = e.create("near");
  sphere(near, 1.f);
  near.transform().setPosition({0.f, 0.f, 10.f});
  auto& far = e.create("far");
  box(far, {4.f, 4.f, 2.f});
  far.transform().setPosition({0.f, 0.f, 20.f});
  auto& world = PhysicsWorld::of(e);

  auto hit = world.raycast(vec3(0.f), {0.f, 0.f, 3.f});  // not unit: normalised
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, near.get<Collider>());
  EXPECT_NEAR(hit->distance, 9.f, 1e-4f);
  EXPECT_NEAR(hit->point.z, 9.f, 1e-4f);
  EXPECT_NEAR(hit->normal.z, -1.f, 1e-4f);
  hit = world.raycast(vec3(0.f), {0.f, 0.f, 1.f}, 9.5f);  // reaches the near face only
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, near.get<Collider>());

  // Moved without a step: the cast sees the new place.
  near.transform().setPosition({5.f, 0.f, 10.f});
  hit = world.raycast(vec3(0.f), {0.f, 0.f, 1.f});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, far.get<Collider>());
  EXPECT_NEAR(hit->distance, 19.f, 1e-4f);
  EXPECT_NEAR(hit->normal.z, -1.f, 1e-4f);

  EXPECT_FALSE(world.raycast(vec3(0.f), {0.f, 0.f, 1.f}, 18.f));  // too short
  EXPECT_FALSE(world.raycast(vec3(0.f), vec3(0.f)));              // no direction
  EXPECT_FALSE(world.raycast(vec3(0.f), {0.f, 0.f, -1.f}));       // behind

  // A turned box: the normal is its face's, in world space.
  far.transform().setEuler({0.f, 30.f, 0.f});
  hit = world.raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(glm::length(hit->normal), 1.f, 1e-4f);
  EXPECT_NEAR(hit->normal.y, 0.f, 1e-4f);
  EXPECT_LT(hit->normal.z, -0.5f);
  EXPECT_TRUE(far.get<Collider>()->worldShape().contains(hit->point + hit->normal * -1e-3f));
}

// What a ray cast skips: the collider it starts in, triggers when asked, inactive ones.
TEST_F(PhysicsTest, RaycastSkips) {
  auto& car = e.create("car");
  car.add<Body>();
  box(car, {2.f, 1.5f, 4.f});
  auto& ahead = e.create("ahead");
  box(ahead, {2.f, 1.5f, 4.f});
  ahead.transform().setPosition({0.f, 0.f, 10.f});
  auto& gate = e.create("gate");
  box(gate, {6.f, 6.f, 0.5f}, true);
  gate.transform().setPosition({0.f, 0.f, 5.f});
  auto& world = PhysicsWorld::of(e);
  const vec3 from(0.f, 0.f, 1.f), fwd(0.f, 0.f, 1.f);  // inside the car

  auto hit = world.raycast(from, fwd);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->name(), "gate");
  hit = world.raycast(from, fwd, INFINITY, false);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->name(), "ahead");
  EXPECT_NEAR(hit->distance, 7.f, 1e-4f);

  gate.setActive(false);
  ahead.get<Collider>()->setEnabled(false);
  EXPECT_FALSE(world.raycast(from, fwd));
  ahead.get<Collider>()->setEnabled(true);
  EXPECT_EQ(world.raycast(from, fwd)->collider->name(), "ahead");
  e.destroy(ahead);
  EXPECT_FALSE(world.raycast(from, fwd));  // on its way out already
  EXPECT_EQ(world.colliderCount(), 1u);
}

// Time scale 0 is the game's pause: no physics steps, so no events.
TEST_F(PhysicsTest, NoEventsWhilePaused) {
  auto& zone = thing("zone", vec3(0.f), false, true);
  auto& car = thing("car", vec3(-5.f, 0.f, 0.f), true);
  e.clock().setTimeScale(0.f);
  car.transform().setPosition(vec3(0.f));
  for (int i = 0; i < 10; ++i) e.runFrame(1.0 / 60);
  EXPECT_TRUE(rec(zone).log.empty());
  e.clock().setTimeScale(1.f);
  step();
  EXPECT_EQ(rec(zone).log, std::vector<std::string>{"enter car"});
}

}  // namespace
