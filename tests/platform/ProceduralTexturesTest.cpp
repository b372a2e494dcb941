// The textures the renderer makes itself: the towns' facades, whose rooms light one by
// one as the dusk deepens, and the mipmap levels every texture is uploaded with.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/procedural_textures.h"

namespace {

using platform::proc::facadePixels;
using platform::proc::facadeRoomTurn;
using platform::proc::kFacadeCells;

constexpr int kSize = 256, kCell = kSize / kFacadeCells;

struct Rgba {
  float r, g, b, a;
};
Rgba at(const std::vector<uint8_t>& px, int x, int y) {
  const size_t i = static_cast<size_t>((y * kSize + x) * 4);
  return {px[i] / 255.f, px[i + 1] / 255.f, px[i + 2] / 255.f, px[i + 3] / 255.f};
}
// The middle of window cell (cx, cy), off its mullion; and a point of plain wall beside it.
Rgba windowOf(const std::vector<uint8_t>& px, int cx, int cy) {
  return at(px, cx * kCell + kCell * 3 / 10, cy * kCell + kCell * 6 / 10);
}
Rgba wallBeside(const std::vector<uint8_t>& px, int cx, int cy) {
  return at(px, cx * kCell + 1, cy * kCell + kCell / 2);
}

// Lit at the shader's window level: the room's turn (alpha) is below it.
bool litAt(const Rgba& texel, float level) { return texel.a < level; }

TEST(FacadeTexture, EveryRoomHasItsTurnAndTheWallsNeverLight) {
  const auto px = facadePixels(kSize);
  ASSERT_EQ(px.size(), static_cast<size_t>(kSize * kSize * 4));
  for (int cy = 0; cy < kFacadeCells; ++cy)
    for (int cx = 0; cx < kFacadeCells; ++cx) {
      SCOPED_TRACE(std::to_string(cx) + "," + std::to_string(cy));
      const Rgba w = windowOf(px, cx, cy), wall = wallBeside(px, cx, cy);
      // By day a window is darker than its wall (glass or a blind).
      EXPECT_LT(w.r + w.g + w.b, 0.95f * 3.f * wall.r);
      // The room's turn is stored as the texture says, and the wall's is past every level.
      EXPECT_NEAR(w.a, facadeRoomTurn(cx, cy), 1.f / 255.f);
      EXPECT_FALSE(litAt(wall, 1.f));
      // A tile's cells repeat on the next tile.
      EXPECT_EQ(facadeRoomTurn(cx, cy), facadeRoomTurn(cx + kFacadeCells, cy - kFacadeCells));
    }
}

TEST(FacadeTexture, TheRoomsLightEvenlyAndOnceLitStayLitAsTheLevelRises) {
  const auto px = facadePixels(kSize);
  constexpr int kRooms = kFacadeCells * kFacadeCells;
  std::vector<bool> lit(kRooms, false);
  int before = 0;
  for (int step = 0; step <= 20; ++step) {
    const float level = static_cast<float>(step) / 20.f;
    int count = 0;
    for (int cy = 0; cy < kFacadeCells; ++cy)
      for (int cx = 0; cx < kFacadeCells; ++cx) {
        const bool on = litAt(windowOf(px, cx, cy), level);
        const size_t i = static_cast<size_t>(cy * kFacadeCells + cx);
        EXPECT_FALSE(lit[i] && !on) << "room " << cx << "," << cy << " went out at " << level;
        lit[i] = on;
        count += on;
      }
    // The share lit follows the level: a town lights up gradually, not in clumps.
    EXPECT_NEAR(static_cast<float>(count) / kRooms, level, 1.5f / kRooms) << level;
    EXPECT_GE(count, before);
    before = count;
  }
  EXPECT_EQ(before, kRooms);
}

TEST(FacadeTexture, TilesWithoutASeam) {
  // The last column and row continue into the first: wall meets wall across the edges.
  const auto px = facadePixels(kSize);
  for (int i = 0; i < kSize; i += 7) {
    const Rgba l = at(px, 0, i), r = at(px, kSize - 1, i), b = at(px, i, 0), t = at(px, i, kSize - 1);
    EXPECT_NEAR(l.r, r.r, 0.2f) << " row " << i;
    EXPECT_NEAR(b.r, t.r, 0.2f) << " column " << i;
    EXPECT_EQ(l.a, r.a) << " row " << i;  // frames, never a room, at the edges
    EXPECT_EQ(b.a, t.a) << " column " << i;
  }
}

}  // namespace

// The mipmap levels the textures are uploaded with: each texel the rounded mean of the
// 2x2 below it, so a fine pattern fades to its average, never to one of its colours.
TEST(MipLevels, EachTexelIsTheMeanOfTheFourBelow) {
  struct Case {
    const char* what;
    std::vector<uint8_t> in;  // 2x2 RGBA
    std::vector<uint8_t> out;
  };
  const std::vector<Case> cases = {
      {"uniform", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, {9, 9, 9, 9}},
      {"black and white", {0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255}, {128, 128, 128, 255}},
      {"each channel on its own", {4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 12, 0, 0, 0, 0, 16}, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::proc::halveTiling(c.in, 2), c.out);
  }
  // A 256 checker of single texels halves to its grey, level after level, down to 1x1.
  std::vector<uint8_t> level(static_cast<size_t>(kSize * kSize * 4));
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      for (int ch = 0; ch < 4; ++ch) level[static_cast<size_t>((y * kSize + x) * 4 + ch)] = (x + y) % 2 ? 200 : 100;
  int size = kSize;
  while (size > 1) {
    level = platform::proc::halveTiling(level, size);
    size /= 2;
    ASSERT_EQ(level.size(), static_cast<size_t>(size * size * 4));
    for (uint8_t v : level) ASSERT_EQ(v, 150) << "at size " << size;
  }
}
