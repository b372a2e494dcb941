// Turn signals blink in step on the game clock and switch themselves off; the simple path
// follower laps in ten seconds.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/driving/GetPath.h"
#include "game/traffic/TrafficSignal.h"
#include "game/traffic/follower.h"
#include "support/road_fixture.h"

namespace {

game::TrafficSignal& makeSignal(engine::Engine& e, const std::string& name) {
  auto& o = e.create(name);
  o.createChild("Lamp").setActive(false);
  auto& s = o.add<game::TrafficSignal>();
  s.setEnabled(false);
  return s;
}

bool lamp(game::TrafficSignal& s) { return s.object().child(0)->activeSelf(); }

}  // namespace

TEST(TrafficSignal, BlinksOnAboutFiftyFivePercentOfEachSecondInStep) {
  engine::Engine e;
  auto& a = makeSignal(e, "A");
  auto& b = makeSignal(e, "B");
  test_support::runFrames(e, 17);  // somewhere inside a second
  a.Work = true;
  a.setEnabled(true);
  EXPECT_TRUE(lamp(a));  // switched on when enabled
  test_support::runFrames(e, 23);
  b.Work = true;
  b.setEnabled(true);
  // Each lamp comes on when enabled and joins the common wave at its next switch.
  test_support::runFrames(e, 60);

  int on = 0, frames = 600;
  for (int i = 0; i < frames; ++i) {
    e.runFrame(test_support::kFrame);
    EXPECT_EQ(lamp(a), lamp(b));
    on += lamp(a) ? 1 : 0;
  }
  EXPECT_NEAR(static_cast<double>(on) / frames, 0.55, 0.03);
}

TEST(TrafficSignal, ClearingWorkLeavesTheLampOffAndTheSignalDisabledWithinTwoFrames) {
  engine::Engine e;
  for (int start = 0; start < 60; start += 7) {
    SCOPED_TRACE(start);
    auto& s = makeSignal(e, "S" + std::to_string(start));
    s.Work = true;
    s.setEnabled(true);
    test_support::runFrames(e, start + 1);
    s.Work = false;
    test_support::runFrames(e, 2);
    EXPECT_FALSE(lamp(s));
    EXPECT_FALSE(s.enabled());
  }
}

TEST(Follower, LapsThePathEveryTenSeconds) {
  engine::Engine e;
  auto& road = test_support::makeRoadPiece(e, "Loop", 2, 100.f);
  auto& mover = e.create("Mover");
  auto& f = mover.add<game::follower>();
  f.path = road.get<game::GetPath>() ? road.get<game::GetPath>()->Path : engine::ControlPoints{};
  test_support::runFrames(e, 300, 1.0 / 60);
  EXPECT_NEAR(f.percent, 0.5f, 0.01f);
  EXPECT_NEAR(mover.transform().position().z, 50.f, 1.f);
  test_support::runFrames(e, 301, 1.0 / 60);
  EXPECT_LT(f.percent, 0.02f);
}
