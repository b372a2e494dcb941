/*
 * Checks scene loading and the object tree. The fixture registers two builder functions that run
 * only when their scene is loaded, and a load is a request that a later runFrame carries out.
 * Tests therefore ask, run frames, then look objects up by name or read the log the Recorders
 * write. The SceneObjects tests need no scene and cover templates, weak references and the queries
 * on parents and children.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "support/recorder.h"

using namespace engine;
using testing_support::Recorder;
using Lines = std::vector<std::string>;

namespace {

struct SceneFixture : ::testing::Test {
  Lines log;  // outlives the engine, whose shutdown still reports
  Engine e;
  SceneFixture() {
    // Scenes are numbered in the order they are added, so this one is 0 and "Second" is 1. The
    // builder captures this and runs later, during a load, when it writes to the fixture's log.
    e.scenes().add("First", [this](Scene& s) {
      auto& o = s.create("FirstRoot");
      o.setTag("Player");
      o.add<Recorder>(&log, "first ");
      // An inactive child, there for the test of lookups that skip inactive objects.
      o.createChild("Hidden").setActive(false);
    });
    e.scenes().add("Second", [this](Scene& s) { s.create("SecondRoot").add<Recorder>(&log, "second "); });
  }
  void frames(int n, double dt = 0.05) {
    for (int i = 0; i < n; ++i) e.runFrame(dt);
  }
};

TEST_F(SceneFixture, LoadsByNameAndNumberAtTheNextFrame) {
  ASSERT_TRUE(e.scenes().load("First"));
  // load has only noted the request; nothing is built until the next frame.
  EXPECT_EQ(e.loadedScene(), nullptr);
  frames(1);
  ASSERT_NE(e.loadedScene(), nullptr);
  EXPECT_EQ(e.loadedScene()->name(), "First");
  EXPECT_NE(e.find("FirstRoot"), nullptr);
  ASSERT_TRUE(e.scenes().load(1));
  frames(1);
  EXPECT_EQ(e.loadedScene()->name(), "Second");
  EXPECT_EQ(e.find("FirstRoot"), nullptr);
  EXPECT_NE(e.find("SecondRoot"), nullptr);
  // The old scene's behaviours were switched off and destroyed before the new one came.
  auto pos = [&](const std::string& s) { return std::find(log.begin(), log.end(), s) - log.begin(); };
  // A line that is not in the log gives the position log.size(), so the comparison fails if "first
  // destroyed" was not written.
  EXPECT_LT(pos("first destroyed"), pos("second created"));
}

TEST_F(SceneFixture, UnknownScenesAreRefused) {
  LogCapture cap;
  EXPECT_FALSE(e.scenes().load("Nowhere"));
  // Only 0 and 1 are registered.
  EXPECT_FALSE(e.scenes().load(7));
  EXPECT_EQ(e.scenes().loadAsync("Nowhere"), nullptr);
  EXPECT_TRUE(cap.contains("Nowhere"));
}

TEST_F(SceneFixture, HeldActivationStopsAtNinetyPercent) {
  // The load needs 0.2 s and the 20 frames below last 1.0 s, so it is the withheld permission that
  // keeps the scene back, not the time.
  e.scenes().setLoadSeconds(0.2);
  auto op = e.scenes().loadAsync("Second");
  op->allowActivation = false;
  frames(20);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->done());
  EXPECT_EQ(e.loadedScene(), nullptr);
  // The loading time is long over, so a single frame is enough to activate the scene and take
  // progress from 0.9 to 1.
  op->allowActivation = true;
  frames(1);
  EXPECT_TRUE(op->done());
  EXPECT_FLOAT_EQ(op->progress(), 1.f);
  EXPECT_EQ(e.loadedScene()->name(), "Second");
}

TEST_F(SceneFixture, ProgressGrowsWithRealTimeEvenWhilePaused) {
  e.scenes().setLoadSeconds(1.0);
  e.clock().setTimeScale(0.f);
  auto op = e.scenes().loadAsync(1);
  // Keeps the operation in its waiting stage, where progress is scaled to a top value of 0.9.
  op->allowActivation = false;
  frames(5, 0.1);
  // 0.4 s of the 1.0 s load is counted, and 0.9 * 0.4 gives 0.36. With the time scale at 0, game
  // time would have left it at 0.
  EXPECT_NEAR(op->progress(), 0.9f * 0.4f, 1e-4);  // the first frame's update sees 0.1 s
}

TEST_F(SceneFixture, KeptObjectsSurviveLoads) {
  e.scenes().load("First");
  frames(1);
  SceneObject* root = e.find("FirstRoot");
  e.keepAcrossLoads(root->createChild("Deep"));  // the whole root goes along
  e.scenes().load("Second");
  frames(1);
  // Compares the address: the object itself lives on, it is not rebuilt by the load.
  EXPECT_EQ(e.find("FirstRoot"), root);
  EXPECT_NE(e.find("SecondRoot"), nullptr);
  EXPECT_EQ(std::count(log.begin(), log.end(), "first destroyed"), 0);
}

TEST_F(SceneFixture, FindSkipsInactiveUnlessAsked) {
  e.scenes().load("First");
  frames(1);
  EXPECT_EQ(e.find("Hidden"), nullptr);
  EXPECT_NE(e.find("Hidden", true), nullptr);
  EXPECT_EQ(e.findWithTag("Player"), e.find("FirstRoot"));
  // One Recorder only, since the builder of "Second" has not run.
  EXPECT_EQ(e.findAll<Recorder>().size(), 1u);
}

TEST(SceneObjects, TemplatesBuildFreshTrees) {
  Lines log;  // outlives the engine, whose shutdown still reports
  Engine e;
  // A template is a function that builds a new detached tree on each call, so two instances share
  // no objects. The captured log is used again with each instantiate.
  Template car = [&] {
    auto root = SceneObject::make("Car");
    root->createChild("Wheel").add<Recorder>(&log);
    root->transform().setLocalPosition(vec3(0, 0, 5));
    return root;
  };
  SceneObject& a = e.instantiate(car);
  SceneObject& b = e.instantiate(car);
  EXPECT_NE(&a, &b);
  EXPECT_NE(a.findChild("Wheel"), b.findChild("Wheel"));
  EXPECT_EQ(log.size(), 4u);  // created + enabled, twice
  SceneObject& holder = e.create("Holder");
  holder.transform().setPosition(vec3(10, 0, 0));
  SceneObject& c = e.instantiate(car, &holder);
  EXPECT_EQ(c.parent(), &holder);
  // The local position (0, 0, 5) set by the template is kept under the holder at (10, 0, 0), which
  // puts the instance at (10, 0, 5) in the world.
  EXPECT_EQ(c.transform().position(), vec3(10, 0, 5));
}

TEST(SceneObjects, ReferencesReadEmptyOnceTheTargetIsGone) {
  Engine e;
  SceneObject& a = e.create("A");
  auto& r = a.add<Recorder>(nullptr);
  Ref<SceneObject> objRef(a);
  // A reference to the base type, made from a Recorder. Destroying the object takes its behaviours
  // along, so this one must empty too.
  Ref<Behaviour> behRef(r);
  Ref<SceneObject> copy = objRef;
  e.destroy(a);
  e.runFrame(0.02);
  EXPECT_FALSE(objRef);
  EXPECT_FALSE(copy);
  EXPECT_FALSE(behRef);
  EXPECT_EQ(objRef.get(), nullptr);
  // A new object may reuse the slot; the old reference still reads empty.
  SceneObject& fresh = e.create("B");
  EXPECT_FALSE(objRef);
  EXPECT_TRUE(Ref<SceneObject>(fresh));
}

TEST(SceneObjects, HierarchyQueries) {
  Engine e;
  SceneObject& car = e.create("Car");
  SceneObject& body = car.createChild("Body");
  SceneObject& lamp = body.createChild("Lamp");
  lamp.add<Recorder>(nullptr);
  EXPECT_EQ(&lamp.root(), &car);
  EXPECT_EQ(car.findChild("Body/Lamp"), &lamp);
  // findChild starts at the direct children and goes deeper only along a path with slashes;
  // findDescendant searches every level.
  EXPECT_EQ(car.findChild("Lamp"), nullptr);
  EXPECT_EQ(car.findDescendant("Lamp"), &lamp);
  EXPECT_NE(car.getInChildren<Recorder>(), nullptr);
  // The upward search begins at the object itself, so the lamp's own Recorder is found first.
  EXPECT_EQ(lamp.getInParent<Recorder>(), lamp.get<Recorder>());
  EXPECT_TRUE(lamp.isChildOf(car));
  LogCapture cap;
  car.setParent(&lamp);  // a cycle is refused
  // The refused call leaves the tree as it was, with the car still a root.
  EXPECT_EQ(car.parent(), nullptr);
  EXPECT_TRUE(cap.contains("descendant"));
}

}  // namespace
