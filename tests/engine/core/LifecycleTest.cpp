/*
 * Drives small scenes through Engine::runFrame and compares the exact list of lines a Recorder
 * writes into a vector, so a missing, extra or reordered call fails the test. Objects enter either
 * through Engine::create or as a detached tree that is set up first and then handed to adopt. A
 * behaviour added to a live, active object reports being created and enabled at once, while its
 * first step and its destruction wait for a frame.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "support/recorder.h"

using namespace engine;
using testing_support::Recorder;
using Lines = std::vector<std::string>;

namespace {

TEST(Lifecycle, CallsComeInTheDocumentedOrder) {
  Lines log;
  Engine e;
  // The fixed step equals the frame length used below, so the frame holds exactly one physics step
  // and "physics" appears once.
  e.clock().setFixedDt(0.05f);
  e.create("A").add<Recorder>(&log);
  EXPECT_EQ(log, (Lines{"created", "enabled"}));
  log.clear();
  e.runFrame(0.05);
  EXPECT_EQ(log, (Lines{"start", "physics", "frame", "late"}));
}

TEST(Lifecycle, InactiveObjectGetsNothingUntilActivated) {
  Lines log;  // outlives the engine, whose shutdown still reports
  Engine e;
  auto tree = SceneObject::make("Car");
  // Switched off while still outside the engine. After adopt it would be too late, since an active
  // object reports "created" and "enabled".
  tree->setActive(false);
  tree->add<Recorder>(&log);
  SceneObject& car = e.persistentScene().adopt(std::move(tree));
  e.runFrame(0.02);
  EXPECT_TRUE(log.empty());
  car.setActive(true);
  e.runFrame(0.02);
  EXPECT_EQ(log, (Lines{"created", "enabled", "start", "physics", "frame", "late"}));
}

TEST(Lifecycle, ParentActivityDrivesChildren) {
  Lines log;  // outlives the engine, whose shutdown still reports
  Engine e;
  SceneObject& parent = e.create("Parent");
  SceneObject& child = parent.createChild("Child");
  child.add<Recorder>(&log);
  // Drops the "created" and "enabled" lines, leaving only what the parent's switching causes. No
  // frame runs in this test, so both lines must come from inside setActive, and the second
  // activation must not report "created" again.
  log.clear();
  parent.setActive(false);
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  parent.setActive(true);
  EXPECT_EQ(log, (Lines{"disabled", "enabled"}));
}

TEST(Lifecycle, DisabledBehaviourIsCreatedButNotEnabledOrStepped) {
  Lines log;  // outlives the engine, whose shutdown still reports
  Engine e;
  auto tree = SceneObject::make("X");
  auto& r = tree->add<Recorder>(&log);
  r.setEnabled(false);
  e.persistentScene().adopt(std::move(tree));
  e.runFrame(0.02);
  EXPECT_EQ(log, (Lines{"created"}));
  // Creation is not repeated here: the enabling brings "enabled", then "start" and the steps
  // follow within the next frame.
  r.setEnabled(true);
  e.runFrame(0.02);
  EXPECT_EQ(log, (Lines{"created", "enabled", "start", "physics", "frame", "late"}));
}

TEST(Lifecycle, DestroyHappensAtTheEndOfTheFrame) {
  Lines log;  // outlives the engine, whose shutdown still reports
  Engine e;
  SceneObject& a = e.create("Doomed");
  a.add<Recorder>(&log);
  Ref<SceneObject> ref(a);
  e.runFrame(0.02);
  log.clear();
  // Only marks the object. The next runFrame still gives it all its steps, then reports "disabled"
  // before "destroyed", and after that the Ref and find by name come up empty.
  e.destroy(a);
  EXPECT_TRUE(ref);  // still there for the rest of this frame
  e.runFrame(0.02);
  EXPECT_EQ(log, (Lines{"physics", "frame", "late", "disabled", "destroyed"}));
  EXPECT_FALSE(ref);
  EXPECT_EQ(e.find("Doomed"), nullptr);
}

TEST(Lifecycle, DestroyingOneBehaviourLeavesItsObject) {
  Lines log;  // outlives the engine, whose shutdown still reports
  Engine e;
  SceneObject& a = e.create("A");
  auto& r = a.add<Recorder>(&log);
  Ref<Recorder> ref(r);
  e.destroy(r);
  e.runFrame(0.02);
  EXPECT_FALSE(ref);
  EXPECT_EQ(a.get<Recorder>(), nullptr);
  EXPECT_EQ(e.find("A"), &a);
}

struct SelfDisabler : Behaviour {
  int frames = 0;
  void onFrame() override {
    // True only on the second call, so switching it on again later lets the count go to 3 without
    // another switch-off.
    if (++frames == 2) setEnabled(false);
  }
};

TEST(Lifecycle, ABehaviourCanSwitchItselfOff) {
  Engine e;
  auto& s = e.create("S").add<SelfDisabler>();
  // Five frames but two calls: the second call disables the behaviour and frames three to five
  // skip it.
  for (int i = 0; i < 5; ++i) e.runFrame(0.02);
  EXPECT_EQ(s.frames, 2);
  s.setEnabled(true);
  e.runFrame(0.02);
  EXPECT_EQ(s.frames, 3);
}

struct Spawner : Behaviour {
  Lines* log = nullptr;
  void onFrame() override {
    // Without this guard each frame would add another "Spawned" object and its lines.
    if (!spawned) {
      spawned = true;
      engine().create("Spawned").add<Recorder>(log, "child ");
    }
  }
  bool spawned = false;
};

TEST(Lifecycle, ObjectsMadeDuringAFrameStartOnTheNext) {
  Lines log;  // outlives the engine, whose shutdown still reports
  Engine e;
  // The log pointer must be set before the first frame, because onFrame hands it to the new
  // Recorder.
  e.create("Spawner").add<Spawner>().log = &log;
  e.clock().setFixedDt(1.f);  // no physics steps in these frames
  e.runFrame(0.02);
  // The child was created in the middle of this frame, yet it gets no "late" line in it: its first
  // steps all wait for the next frame.
  EXPECT_EQ(log, (Lines{"child created", "child enabled"}));
  e.runFrame(0.02);
  EXPECT_EQ(log, (Lines{"child created", "child enabled", "child start", "child frame", "child late"}));
}

TEST(Lifecycle, StepsThatAreNotOverriddenAreDroppedAfterTheirFirstCall) {
  Engine e;
  struct Plain : Behaviour {};
  auto& p = e.create("P").add<Plain>();
  e.runFrame(0.02);
  // Plain overrides nothing, so after one frame no step is left in its set and later frames need
  // not call it.
  EXPECT_EQ(p.steps(), 0u);
}

TEST(Lifecycle, FocusReachesActiveBehaviours) {
  Lines log;  // outlives the engine, whose shutdown still reports
  Engine e;
  e.create("A").add<Recorder>(&log);
  e.setFocus(false);
  e.setFocus(true);
  EXPECT_EQ(log, (Lines{"created", "enabled", "blur", "focus"}));
}

TEST(Lifecycle, TimeScaleZeroStopsPhysicsButNotFrames) {
  Lines log;  // outlives the engine, whose shutdown still reports
  Engine e;
  e.create("A").add<Recorder>(&log);
  e.clock().setTimeScale(0.f);
  e.runFrame(0.1);
  // Scaled time does not advance, so no fixed step falls due, while "start", "frame" and "late"
  // still come with a dt of 0.
  EXPECT_EQ(log, (Lines{"created", "enabled", "start", "frame", "late"}));
  EXPECT_EQ(e.clock().dt(), 0.f);
  EXPECT_FLOAT_EQ(e.clock().unscaledDt(), 0.1f);
}

}  // namespace
