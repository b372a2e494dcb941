// The animation curve behind the motion paths' tables: through its keys, flat outside
// them, and never overshooting keys that rise or fall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/anim/keyframe_curve.h"

namespace {

using Keys = std::vector<std::pair<float, float>>;

engine::KeyframeCurve curveOf(const Keys& keys) {
  engine::KeyframeCurve c;
  for (auto [t, v] : keys) c.addKey(t, v);
  return c;
}

TEST(KeyframeCurve, PassesThroughKeysGivenInAnyOrderAndHoldsTheEnds) {
  auto c = curveOf({{1.f, 4.f}, {0.f, 1.f}, {0.5f, 3.f}});
  ASSERT_EQ(c.size(), 3u);
  EXPECT_FLOAT_EQ(c.keys()[0].time, 0.f);
  EXPECT_FLOAT_EQ(c.keys()[2].time, 1.f);
  EXPECT_FLOAT_EQ(c.evaluate(0.f), 1.f);
  EXPECT_FLOAT_EQ(c.evaluate(0.5f), 3.f);
  EXPECT_FLOAT_EQ(c.evaluate(1.f), 4.f);
  EXPECT_FLOAT_EQ(c.evaluate(-3.f), 1.f);
  EXPECT_FLOAT_EQ(c.evaluate(7.f), 4.f);
}

TEST(KeyframeCurve, EmptySingleAndRepeatedTimes) {
  engine::KeyframeCurve c;
  EXPECT_FLOAT_EQ(c.evaluate(0.3f), 0.f);
  EXPECT_EQ(c.addKey(0.5f, 2.f), 0);
  EXPECT_FLOAT_EQ(c.evaluate(-1.f), 2.f);
  EXPECT_FLOAT_EQ(c.evaluate(9.f), 2.f);
  // The first value given for a time stays.
  EXPECT_EQ(c.addKey(0.5f, 7.f), -1);
  EXPECT_FLOAT_EQ(c.evaluate(0.5f), 2.f);
  EXPECT_EQ(c.addKey(0.25f, 1.f), 0);
  EXPECT_EQ(c.size(), 2u);
}

TEST(KeyframeCurve, TwoKeysAreAStraightLine) {
  auto c = curveOf({{0.f, 0.f}, {2.f, 1.f}});
  EXPECT_NEAR(c.evaluate(0.5f), 0.25f, 1e-6f);
  EXPECT_NEAR(c.evaluate(1.5f), 0.75f, 1e-6f);
}

TEST(KeyframeCurve, MonotoneKeysGiveAMonotoneCurveWithoutOvershoot) {
  // Uneven spacing and steep steps are where plain cubic tangents ring past the keys.
  const std::vector<Keys> cases{
      {{0.f, 0.f}, {0.05f, 0.6f}, {0.1f, 0.62f}, {0.9f, 0.64f}, {1.f, 1.f}},
      {{0.f, 0.f}, {0.3f, 0.f}, {0.31f, 1.f}, {1.f, 1.f}},
      {{0.f, 5.f}, {0.2f, 4.f}, {0.25f, 0.f}, {0.9f, -0.5f}, {1.f, -10.f}},
  };
  for (const Keys& keys : cases) {
    auto c = curveOf(keys);
    const bool rising = keys.back().second > keys.front().second;
    float prev = c.evaluate(0.f);
    for (int i = 1; i <= 1000; ++i) {
      const float t = static_cast<float>(i) / 1000.f;
      const float v = c.evaluate(t);
      if (rising) {
        EXPECT_GE(v, prev - 1e-6f) << "t " << t;
      } else {
        EXPECT_LE(v, prev + 1e-6f) << "t " << t;
      }
      prev = v;
    }
    // Between two keys the curve stays within their values.
    for (size_t k = 0; k + 1 < keys.size(); ++k) {
      const auto [t0, v0] = keys[k];
      const auto [t1, v1] = keys[k + 1];
      const float mid = c.evaluate(0.5f * (t0 + t1));
      EXPECT_GE(mid, std::min(v0, v1) - 1e-6f);
      EXPECT_LE(mid, std::max(v0, v1) + 1e-6f);
    }
  }
}

TEST(KeyframeCurve, IsSmoothAcrossAKey) {
  // A sampled sine: slopes just left and right of an inner key agree.
  engine::KeyframeCurve c;
  for (int i = 0; i <= 10; ++i) c.addKey(static_cast<float>(i) * 0.1f, std::sin(static_cast<float>(i) * 0.3f));
  const float h = 1e-3f, t = 0.4f;
  const float left = (c.evaluate(t) - c.evaluate(t - h)) / h;
  const float right = (c.evaluate(t + h) - c.evaluate(t)) / h;
  EXPECT_NEAR(left, right, 0.05f);
  EXPECT_GT(left, 0.f);
}

}  // namespace
