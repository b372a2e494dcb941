// The textures the renderer makes itself: the towns' facades by day and at dusk.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/procedural_textures.h"

namespace {

using platform::proc::facadePixels;
using platform::proc::facadeWindowLit;
using platform::proc::kFacadeCells;

constexpr int kSize = 256, kCell = kSize / kFacadeCells;

struct Rgb {
  float r, g, b;
};
Rgb at(const std::vector<uint8_t>& px, int x, int y) {
  const size_t i = static_cast<size_t>((y * kSize + x) * 4);
  return {px[i] / 255.f, px[i + 1] / 255.f, px[i + 2] / 255.f};
}
// The middle of window cell (cx, cy), off its mullion; and a point of plain wall beside it.
Rgb windowOf(const std::vector<uint8_t>& px, int cx, int cy) {
  return at(px, cx * kCell + kCell * 3 / 10, cy * kCell + kCell * 6 / 10);
}
Rgb wallBeside(const std::vector<uint8_t>& px, int cx, int cy) {
  return at(px, cx * kCell + 1, cy * kCell + kCell / 2);
}
// Bright as a lit room: warm or cool, well above any glass or blind by day.
bool glows(const Rgb& c) { return c.r + c.g > 1.45f; }

TEST(FacadeTexture, RoomsGlowAtDuskOnlyWhereLitAndNeverByDay) {
  const auto day = facadePixels(kSize, false), dusk = facadePixels(kSize, true);
  ASSERT_EQ(day.size(), static_cast<size_t>(kSize * kSize * 4));
  int lit = 0;
  for (int cy = 0; cy < kFacadeCells; ++cy)
    for (int cx = 0; cx < kFacadeCells; ++cx) {
      SCOPED_TRACE(std::to_string(cx) + "," + std::to_string(cy));
      const Rgb d = windowOf(day, cx, cy), n = windowOf(dusk, cx, cy);
      // By day every window is darker than its wall (glass or a blind), none glows warm.
      EXPECT_LT(d.r + d.g + d.b, 0.95f * (wallBeside(day, cx, cy).r * 3.f));
      EXPECT_FALSE(glows(d));
      // At dusk a lit room is brighter than the wall round it, an unlit one dark.
      EXPECT_EQ(glows(n), facadeWindowLit(cx, cy));
      if (facadeWindowLit(cx, cy)) {
        EXPECT_GT(n.r + n.g, 1.4f * (wallBeside(dusk, cx, cy).r + wallBeside(dusk, cx, cy).g));
        ++lit;
      } else {
        EXPECT_LT(n.r + n.g + n.b, 0.6f);
      }
    }
  // Some rooms lit, most not: a town at dusk, not a lamp.
  EXPECT_GT(lit, kFacadeCells * kFacadeCells / 6);
  EXPECT_LT(lit, kFacadeCells * kFacadeCells / 2);
}

TEST(FacadeTexture, TilesWithoutASeam) {
  // The last column and row continue into the first: wall meets wall across the edges.
  for (bool night : {false, true}) {
    const auto px = facadePixels(kSize, night);
    for (int i = 0; i < kSize; i += 7) {
      const Rgb l = at(px, 0, i), r = at(px, kSize - 1, i), b = at(px, i, 0), t = at(px, i, kSize - 1);
      EXPECT_NEAR(l.r, r.r, 0.2f) << night << " row " << i;
      EXPECT_NEAR(b.r, t.r, 0.2f) << night << " column " << i;
    }
  }
}

}  // namespace
