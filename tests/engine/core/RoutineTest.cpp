/*
 * Checks how coroutines started on a behaviour are resumed, stopped and ended by the engine's
 * frame loop. A routine runs inside startRoutine up to its first co_await, and from then on only
 * runFrame moves it forward, so the expected counts are one for the start plus one for each frame
 * it lives through. The routines report through references to variables of the test, which must
 * stay alive for as long as frames are run.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "support/recorder.h"

using namespace engine;

namespace {

constexpr double kDt = 0.1;

struct Runner : Behaviour {};

// Members are initialised in the order they are declared, so the engine has to stand before obj
// and host, which are made from it.
struct RoutineFixture : ::testing::Test {
  Engine e;
  SceneObject& obj = e.create("Host");
  Runner& host = obj.add<Runner>();
  std::vector<std::string> steps;

  void frames(int n) {
    for (int i = 0; i < n; ++i) e.runFrame(kDt);
  }
};

// A coroutine keeps a reference parameter as a reference, so out and c are read anew after each
// resume and must outlive the last one.
Routine NextFrames(std::vector<std::string>& out, Clock& c) {
  out.push_back("begin " + std::to_string(c.frame()));
  co_await nextFrame();
  out.push_back("one " + std::to_string(c.frame()));
  co_await nextFrame();
  out.push_back("two " + std::to_string(c.frame()));
}

TEST_F(RoutineFixture, StartsAtOnceAndResumesOncePerFrame) {
  e.runFrame(kDt);  // frame 0 done
  host.startRoutine(NextFrames(steps, e.clock()));
  ASSERT_EQ(steps, (std::vector<std::string>{"begin 0"}));
  // One frame more than the routine needs: it finishes in frame 2, and the third call must add
  // nothing.
  frames(3);
  EXPECT_EQ(steps, (std::vector<std::string>{"begin 0", "one 1", "two 2"}));
}

Routine GameWait(bool& done, double secs) {
  co_await waitGameSeconds(secs);
  done = true;
}

Routine RealWait(bool& done, double secs) {
  co_await waitRealSeconds(secs);
  done = true;
}

TEST_F(RoutineFixture, GameSecondsStopWhileTimeScaleIsZeroRealSecondsDoNot) {
  bool game = false, real = false;
  // With frames of 0.1 s, 0.45 lies between two frame ends, so rounding in the summed time cannot
  // shift the frame in which the wait is over.
  host.startRoutine(GameWait(game, 0.45));
  host.startRoutine(RealWait(real, 0.45));
  e.clock().setTimeScale(0.f);
  // Ten frames give 1.0 s of real time, well past 0.45, but no game time at all.
  frames(10);
  EXPECT_FALSE(game);
  EXPECT_TRUE(real);
  e.clock().setTimeScale(1.f);
  frames(4);
  EXPECT_FALSE(game);  // 0.4 s of game time so far
  // The fifth unpaused frame brings game time to 0.5 s, the first frame end past 0.45.
  frames(1);
  EXPECT_TRUE(game);
}

Routine UntilFlag(const bool& flag, int& resumedAt, Clock& c) {
  // The lambda reads the caller's variable through the reference, so a change made by the test
  // between frames is seen at the next check.
  co_await until([&] { return flag; });
  resumedAt = static_cast<int>(c.frame());
}

TEST_F(RoutineFixture, ConditionIsCheckedEachFrame) {
  bool flag = false;
  int at = -1;
  host.startRoutine(UntilFlag(flag, at, e.clock()));
  frames(3);
  EXPECT_EQ(at, -1);
  flag = true;
  frames(1);
  // Frames 0 to 2 found the flag false; the fourth call of runFrame is frame 3.
  EXPECT_EQ(at, 3);
}

Routine EndOfFrameLoop(std::vector<std::string>& out) {
  for (int i = 0; i < 2; ++i) {
    co_await endOfFrame();
    out.push_back("eof");
  }
}

struct FrameNoter : Behaviour {
  std::vector<std::string>* out = nullptr;
  void onFrame() override { out->push_back("frame"); }
  void onLateFrame() override { out->push_back("late"); }
};

TEST_F(RoutineFixture, EndOfFrameComesAfterLateStepsOncePerFrame) {
  auto& noter = e.create("Noter").add<FrameNoter>();
  noter.out = &steps;
  host.startRoutine(EndOfFrameLoop(steps));
  frames(3);
  // The loop waits twice, so the third frame has no "eof" line.
  EXPECT_EQ(steps, (std::vector<std::string>{"frame", "late", "eof", "frame", "late", "eof", "frame", "late"}));
}

Routine Forever(int& count) {
  for (;;) {
    // Counts before it waits: the count is 1 as soon as the routine starts and grows by 1 with
    // each frame.
    ++count;
    co_await nextFrame();
  }
}

TEST_F(RoutineFixture, StopByHandleStopsOnlyThatRoutine) {
  int a = 0, b = 0;
  RoutineHandle ha = host.startRoutine(Forever(a));
  host.startRoutine(Forever(b));
  frames(2);
  host.stopRoutine(ha);
  frames(3);
  // a is 1 at the start plus 2 frames, then stopped; b is 1 plus all 5 frames.
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 6);
  EXPECT_FALSE(e.routines().running(ha));
}

TEST_F(RoutineFixture, RoutinesEndWithTheirBehaviourOrInactiveObject) {
  int a = 0;
  host.startRoutine(Forever(a));
  frames(2);
  // Deactivating the object ends the routine for good, unlike disabling the behaviour, which
  // leaves it running.
  obj.setActive(false);
  frames(2);
  EXPECT_EQ(a, 3);
  obj.setActive(true);
  frames(2);
  EXPECT_EQ(a, 3);  // not restarted

  auto& other = e.create("Other").add<Runner>();
  int b = 0;
  other.startRoutine(Forever(b));
  e.destroy(other.object());
  frames(3);
  EXPECT_EQ(b, 2);  // resumed in the frame of the destroy call, then gone
  EXPECT_EQ(e.routines().count(), 0u);
}

TEST_F(RoutineFixture, DisablingTheBehaviourKeepsItsRoutines) {
  int a = 0;
  host.startRoutine(Forever(a));
  host.setEnabled(false);
  frames(2);
  // 1 at the start plus 2 frames, although the behaviour was disabled for both.
  EXPECT_EQ(a, 3);
}

TEST_F(RoutineFixture, StartOnInactiveObjectIsRefused) {
  int a = 0;
  obj.setActive(false);
  RoutineHandle h = host.startRoutine(Forever(a));
  EXPECT_FALSE(h);
  // Forever counts before its first wait, so 0 shows that the body was not entered at all.
  EXPECT_EQ(a, 0);
}

Routine Child(std::vector<std::string>& out) {
  out.push_back("child start");
  co_await nextFrame();
  out.push_back("child end");
}

Routine Parent(std::vector<std::string>& out) {
  out.push_back("parent start");
  // Awaiting a routine runs it at once up to its own first wait. The parent goes on in the same
  // frame in which the child ends, so one frame brings both "child end" and "parent end".
  co_await Child(out);
  out.push_back("parent end");
}

TEST_F(RoutineFixture, SubRoutineRunsToItsEndFirst) {
  host.startRoutine(Parent(steps));
  EXPECT_EQ(steps, (std::vector<std::string>{"parent start", "child start"}));
  frames(1);
  EXPECT_EQ(steps, (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
}

Routine Throws() {
  co_await nextFrame();
  throw std::runtime_error("boom");
}

TEST_F(RoutineFixture, AFailingRoutineIsReportedAndEnds) {
  std::vector<std::string> trace;
  e.setTraceSink([&](const std::string& l) { trace.push_back(l); });
  host.startRoutine(Throws());
  // The throw comes in the first of these frames. It must not leave runFrame, and the second frame
  // shows the loop still works.
  frames(2);
  EXPECT_EQ(e.routines().count(), 0u);
  bool found = false;
  for (auto& l : trace) found |= l.find(" error routine failed: boom") != std::string::npos;
  EXPECT_TRUE(found);
}

Routine StopsItself(Behaviour& b, int& after) {
  // Called while this very routine is running: the body carries on to its next co_await, and is
  // then not resumed.
  b.stopAllRoutines();
  co_await nextFrame();
  ++after;
}

TEST_F(RoutineFixture, ARoutineMayStopItself) {
  int after = 0;
  host.startRoutine(StopsItself(host, after));
  frames(3);
  EXPECT_EQ(after, 0);
}

}  // namespace
