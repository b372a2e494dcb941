// The UI's draws gathered into few draw calls: quads of one program, texture and clip
// share a call when nothing drawn between them overlaps them, and wherever two quads
// overlap the later one is still painted over the earlier one. The UI's texts share atlas
// pages, and a text keeps its pixels while its page is replaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "gl_fixture.h"
#include "platform/sdl/text_atlas.h"
#include "platform/sdl/ui_quads.h"

namespace platform_test {
namespace {

using platform::UiQuads;
using Command = UiQuads::Command;
using Runs = std::vector<std::vector<size_t>>;

Command cmd(int program, GLuint tex, vec2 lo, vec2 hi) {
  Command c;
  c.program = program;
  c.tex = tex;
  c.lo = lo;
  c.hi = hi;
  return c;
}

// Where each command is drawn: (run, place in the run).
std::vector<std::pair<size_t, size_t>> placesOf(const Runs& runs, size_t n) {
  std::vector<std::pair<size_t, size_t>> at(n, {SIZE_MAX, SIZE_MAX});
  for (size_t r = 0; r < runs.size(); ++r)
    for (size_t k = 0; k < runs[r].size(); ++k) at[runs[r][k]] = {r, k};
  return at;
}

bool overlaps(const Command& a, const Command& b) {
  return a.lo.x <= b.hi.x + 1.f && b.lo.x <= a.hi.x + 1.f && a.lo.y <= b.hi.y + 1.f && b.lo.y <= a.hi.y + 1.f;
}

// Every command drawn once, each run of one state, and overlapping ones in their order.
void expectPaintersOrder(const std::vector<Command>& cs, const Runs& runs) {
  const auto at = placesOf(runs, cs.size());
  size_t total = 0;
  for (const auto& run : runs) {
    total += run.size();
    for (size_t k : run) EXPECT_TRUE(cs[k].sameState(cs[run.front()]));
    EXPECT_TRUE(std::is_sorted(run.begin(), run.end()));
  }
  EXPECT_EQ(total, cs.size());
  for (size_t i = 0; i < cs.size(); ++i) {
    ASSERT_NE(at[i].first, SIZE_MAX) << i;
    for (size_t j = i + 1; j < cs.size(); ++j)
      if (overlaps(cs[i], cs[j])) {
        EXPECT_LT(at[i], at[j]) << i << " under " << j;
      }
  }
}

TEST(UiBatch, PanelsWithShadowsAndLabelsTakeOneCallEach) {
  // Three separate panels, each a shadow, the panel and its label: drawn as three calls.
  const int shadow = 12, panel = 9, label = 2;
  std::vector<Command> cs;
  for (int i = 0; i < 3; ++i) {
    const vec2 lo(10.f + 200.f * static_cast<float>(i), 10.f), hi = lo + vec2(150.f, 60.f);
    cs.push_back(cmd(shadow, 0, lo - vec2(8.f), hi + vec2(8.f)));
    cs.push_back(cmd(panel, 0, lo, hi));
    cs.push_back(cmd(label, 7, lo + vec2(20.f), hi - vec2(20.f)));
  }
  const Runs runs = UiQuads::batch(cs);
  EXPECT_EQ(runs, (Runs{{0, 3, 6}, {1, 4, 7}, {2, 5, 8}}));
  expectPaintersOrder(cs, runs);
}

TEST(UiBatch, WhatOverlapsKeepsItsOrderAndWhatDiffersIsNotMerged) {
  const vec2 lo(0.f), hi(100.f);
  Command clipped = cmd(0, 0, lo, hi);
  clipped.clipped = true;
  clipped.clip = {0, 0, 50, 50};
  Command otherClip = clipped;
  otherClip.clip = {0, 0, 60, 50};
  auto far = [](Command c) {
    c.lo += vec2(500.f, 0.f);
    c.hi += vec2(500.f, 0.f);
    return c;
  };
  const struct Case {
    const char* what;
    std::vector<Command> commands;
    Runs runs;
  } cases[] = {
      {"a bar and its fill over it", {cmd(0, 0, lo, hi), cmd(0, 0, lo, {50.f, 100.f})}, {{0, 1}}},
      {"a panel over a label of the same state as the next",
       {cmd(2, 7, lo, hi), cmd(9, 0, lo, hi), cmd(2, 7, lo, hi)},
       {{0}, {1}, {2}}},
      {"a far label joins the first one past the panel",
       {cmd(2, 7, lo, hi), cmd(9, 0, lo, hi), cmd(2, 7, {300.f, 0.f}, {400.f, 50.f})},
       {{0, 2}, {1}}},
      {"touching boxes share edge pixels",
       {cmd(2, 7, lo, hi), cmd(9, 0, {101.f, 0.f}, {200.f, 100.f}), cmd(2, 7, {150.f, 0.f}, {160.f, 10.f})},
       {{0}, {1}, {2}}},
      {"another texture", {cmd(2, 7, lo, hi), cmd(2, 8, {300.f, 0.f}, {400.f, 50.f})}, {{0}, {1}}},
      {"another clip", {clipped, otherClip, clipped}, {{0}, {1}, {2}}},
      {"another clip, apart", {clipped, otherClip, far(clipped)}, {{0, 2}, {1}}},
      {"clipped or not", {clipped, cmd(0, 0, lo, hi)}, {{0}, {1}}},
  };
  for (const Case& c : cases) {
    const Runs runs = UiQuads::batch(c.commands);
    EXPECT_EQ(runs, c.runs) << c.what;
    expectPaintersOrder(c.commands, runs);
  }
}

TEST(UiBatch, RandomScreensKeepThePaintersOrder) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> at(0.f, 1200.f), size(2.f, 300.f);
  std::uniform_int_distribution<int> program(0, 3), tex(0, 2);
  for (int screen = 0; screen < 200; ++screen) {
    std::vector<Command> cs;
    const int n = 1 + screen % 40;
    for (int i = 0; i < n; ++i) {
      const vec2 lo(at(rng), at(rng) * 0.6f);
      cs.push_back(cmd(program(rng), static_cast<GLuint>(tex(rng)), lo, lo + vec2(size(rng), size(rng))));
    }
    const Runs runs = UiQuads::batch(cs);
    EXPECT_LE(runs.size(), cs.size());
    expectPaintersOrder(cs, runs);
  }
}

// A text made of one row of coverage values, so its place in a page can be read back.
engine::Image textImage(int w, int h, uint8_t seed) {
  engine::Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(seed + x + 3 * y);
    }
  return img;
}

class TextAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Gl::get().ok()) GTEST_SKIP() << Gl::get().error();
    Gl::get().window().makeCurrent();  // a windowed run in this process may have had its own
  }
  // The page's coverage under a place, top row first like the image it came from.
  static std::vector<uint8_t> readBack(const platform::TextAtlas::Place& p) {
    const int pageW = static_cast<int>(std::lround(static_cast<float>(p.width) / (p.uvHi.x - p.uvLo.x)));
    const int pageH = static_cast<int>(std::lround(static_cast<float>(p.height) / (p.uvHi.y - p.uvLo.y)));
    std::vector<uint8_t> page(static_cast<size_t>(pageW) * static_cast<size_t>(pageH) * 4);
    glBindTexture(GL_TEXTURE_2D, p.tex);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, p.tex, 0);
    glReadPixels(0, 0, pageW, pageH, GL_RGBA, GL_UNSIGNED_BYTE, page.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    const int x0 = static_cast<int>(std::lround(p.uvLo.x * static_cast<float>(pageW)));
    const int y0 = static_cast<int>(std::lround(p.uvLo.y * static_cast<float>(pageH)));
    std::vector<uint8_t> out;
    for (int y = p.height - 1; y >= 0; --y)
      for (int x = 0; x < p.width; ++x)
        out.push_back(
            page[(static_cast<size_t>(y0 + y) * static_cast<size_t>(pageW) + static_cast<size_t>(x0 + x)) * 4]);
    return out;
  }
  static std::vector<uint8_t> coverage(const engine::Image& img) {
    std::vector<uint8_t> out;
    for (size_t i = 3; i < img.rgba.size(); i += 4) out.push_back(img.rgba[i]);
    return out;
  }
};

TEST_F(TextAtlasTest, TextsShareAPageAndKeepTheirPixels) {
  constexpr int kPage = 128;
  platform::TextAtlas atlas(kPage);
  int renders = 0;
  std::vector<const platform::TextAtlas::Place*> places;
  for (int i = 0; i < 6; ++i)
    places.push_back(atlas.find("t" + std::to_string(i), [&] {
      ++renders;
      return textImage(20 + 3 * i, 10 + i, static_cast<uint8_t>(40 * i));
    }));
  EXPECT_EQ(atlas.pageCount(), 1u);
  for (int i = 0; i < 6; ++i) {
    ASSERT_NE(places[static_cast<size_t>(i)], nullptr);
    EXPECT_EQ(places[static_cast<size_t>(i)]->tex, places[0]->tex);
    EXPECT_EQ(readBack(*places[static_cast<size_t>(i)]),
              coverage(textImage(20 + 3 * i, 10 + i, static_cast<uint8_t>(40 * i))))
        << i;
  }
  // Asked again: the same place, not drawn again.
  EXPECT_EQ(atlas.find("t2",
                       [&] {
                         ++renders;
                         return textImage(1, 1, 0);
                       }),
            places[2]);
  EXPECT_EQ(renders, 6);
  // Nothing to show is remembered as such.
  EXPECT_EQ(atlas.find("empty",
                       [&] {
                         ++renders;
                         return engine::Image();
                       }),
            nullptr);
  EXPECT_EQ(atlas.find("empty",
                       [&] {
                         ++renders;
                         return engine::Image();
                       }),
            nullptr);
  EXPECT_EQ(renders, 7);
}

TEST_F(TextAtlasTest, AFullPageMakesWayAndTheOldOneIsFreedWhenEmpty) {
  constexpr int kPage = 64;
  platform::TextAtlas atlas(kPage);
  auto text = [](int i) { return [i] { return textImage(30, 30, static_cast<uint8_t>(i)); }; };
  const platform::TextAtlas::Place first = *atlas.find("kept", text(1));
  // Four 32x32 slots a page (each text and its rim): the fifth text opens a second page.
  for (int i = 0; i < 3; ++i) atlas.find("n" + std::to_string(i), text(10 + i));
  EXPECT_EQ(atlas.pageCount(), 1u);
  atlas.find("n3", text(13));
  EXPECT_EQ(atlas.pageCount(), 2u);
  // In use on the old page: asked again, it moves to the new one with the same pixels.
  const platform::TextAtlas::Place moved = *atlas.find("kept", text(1));
  EXPECT_NE(moved.tex, first.tex);
  EXPECT_EQ(readBack(moved), coverage(textImage(30, 30, 1)));
  // The texts left behind on the first page go out of use; then the page goes.
  for (int frame = 0; frame < 5; ++frame) {
    atlas.find("kept", text(1));
    atlas.find("n3", text(13));
    atlas.endFrame(2);
  }
  EXPECT_EQ(atlas.pageCount(), 1u);
  EXPECT_EQ(atlas.textCount(), 2u);
  EXPECT_EQ(readBack(*atlas.find("kept", text(1))), coverage(textImage(30, 30, 1)));
}

TEST_F(TextAtlasTest, ATextTooBigForAPageGetsOneOfItsOwn) {
  platform::TextAtlas atlas(32);
  const platform::TextAtlas::Place* big = atlas.find("big", [] { return textImage(50, 12, 3); });
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->width, 50);
  EXPECT_EQ(atlas.pageCount(), 1u);
  EXPECT_EQ(readBack(*big), coverage(textImage(50, 12, 3)));
  atlas.endFrame(0);
  atlas.endFrame(0);
  EXPECT_EQ(atlas.pageCount(), 0u);
}

}  // namespace
}  // namespace platform_test
