// The window's frame cap on a clock of the test's own: frames come on a steady beat of
// the cap, a late frame is made up, a stall does not bring a burst, and no cap is no wait.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/frame_pacer.h"

namespace platform_test {
namespace {

struct SimulatedTime {
  double now = 0.0;
  std::vector<double> sleeps;
  platform::FramePacer pacer() {
    return platform::FramePacer([this] { return now; },
                                [this](double s) {
                                  sleeps.push_back(s);
                                  now += s;
                                });
  }
};

// Frames of `work` seconds each, paced at `fps`: how many are let go within a second of
// the first (which starts the beat).
int framesInASecond(int fps, double work) {
  SimulatedTime t;
  platform::FramePacer p = t.pacer();
  t.now += work;
  p.pace(fps);
  const double first = t.now;
  int shown = 0;
  while (t.now < first + 1.0 - 1e-9) {
    ++shown;
    t.now += work;
    p.pace(fps);
  }
  return shown;
}

TEST(FramePacer, HoldsTheFrameRateToTheCap) {
  struct Case {
    int fps;
    double work;
    int frames;
  } cases[] = {
      {30, 0.004, 30}, {60, 0.004, 60}, {144, 0.004, 144}, {0, 0.004, 250},  // no cap: as fast as the frames go
      {60, 0.025, 40},  // frames slower than the cap: the cap never holds them back
      {-1, 0.01, 100},  // below zero is no cap as well
  };
  for (const Case& c : cases) EXPECT_EQ(framesInASecond(c.fps, c.work), c.frames) << c.fps << " fps, " << c.work;
}

TEST(FramePacer, ALateFrameIsMadeUpAndAStallStartsTheBeatAfresh) {
  SimulatedTime t;
  platform::FramePacer p = t.pacer();
  const double period = 1.0 / 50;
  std::vector<double> shown;  // when each frame was let go
  auto frame = [&](double work, int fps = 50) {
    t.now += work;
    p.pace(fps);
    shown.push_back(t.now);
  };
  frame(0.001);  // the first frame starts the beat
  frame(0.001);
  EXPECT_NEAR(shown[1] - shown[0], period, 1e-9);
  frame(0.03);  // half a frame late: not waited, and the next one is short to keep the beat
  frame(0.001);
  EXPECT_NEAR(shown[3] - shown[0], 3 * period, 1e-9);
  frame(0.5);  // a stall: the beat starts again from there, no catching up
  frame(0.001);
  frame(0.001);
  EXPECT_NEAR(shown[5] - shown[4], period, 1e-9);
  EXPECT_NEAR(shown[6] - shown[5], period, 1e-9);
  // A new cap starts a beat of its own.
  frame(0.001, 25);
  frame(0.001, 25);
  EXPECT_NEAR(shown[8] - shown[7], 1.0 / 25, 1e-9);
  EXPECT_EQ(t.sleeps.size(), 5u) << "only the frames ahead of the beat waited";
}

}  // namespace
}  // namespace platform_test
