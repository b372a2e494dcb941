// The icons the game draws for itself: each a clean white picture of its own, with soft
// edges, found by its sprite name.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/ui/ui_icons.h"

namespace {

using engine::Image;

struct Coverage {
  double share = 0;    // of the square covered (alpha summed over the pixels)
  size_t partial = 0;  // pixels neither clear nor solid: smoothed edges
  bool allWhite = true;
  bool marginClear = true;  // the outermost row and column stay empty, so nothing is cut off
};

Coverage measure(const Image& img) {
  Coverage c;
  double sum = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
      sum += p[3] / 255.0;
      if (p[3] > 0 && p[3] < 255) ++c.partial;
      if (p[0] != 255 || p[1] != 255 || p[2] != 255) c.allWhite = false;
      const bool edge = x == 0 || y == 0 || x == img.width - 1 || y == img.height - 1;
      if (edge && p[3] > 0) c.marginClear = false;
    }
  c.share = sum / (static_cast<double>(img.width) * img.height);
  return c;
}

TEST(UiIcons, EveryIconIsAWhiteSoftEdgedPictureOfItsOwn) {
  // Keyed by the pixels as a string: GCC 12 at -O3 misreads a set of byte vectors (a
  // stringop-overread false positive in the vector comparison).
  std::set<std::string> seen;
  for (std::string_view name : engine::uiIconNames()) {
    SCOPED_TRACE(std::string(name));
    auto icon = engine::uiIcon(name);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, engine::kUiIconSize);
    EXPECT_EQ(icon->height, engine::kUiIconSize);
    ASSERT_FALSE(icon->empty());
    const Coverage c = measure(*icon);
    EXPECT_TRUE(c.allWhite) << "the image's colour tints it";
    EXPECT_GT(c.share, 0.08) << "too faint to read at 40 pixels";
    EXPECT_LT(c.share, 0.7) << "a blob, not a picture";
    EXPECT_GT(c.partial, 50u) << "hard stair-stepped edges";
    EXPECT_TRUE(c.marginClear) << "the picture runs off its square";
    EXPECT_TRUE(seen.insert(std::string(icon->rgba.begin(), icon->rgba.end())).second)
        << "the same picture as another icon";
    EXPECT_EQ(engine::uiIcon(name), icon) << "made once and shared";
  }
}

TEST(UiIcons, SpriteNamesFindIconsAndNothingElse) {
  struct Case {
    const char* sprite;
    const char* icon;  // nullptr: no icon
  } cases[] = {{"icon/pause", "pause"}, {"icon/mute", "mute"}, {"icon/camera", "camera"},
               {"pause", nullptr},      {"icon/", nullptr},    {"icon/no-such-icon", nullptr},
               {"", nullptr},           {"wheel", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sprite);
    auto found = engine::uiIconForSprite(c.sprite);
    if (c.icon)
      EXPECT_EQ(found, engine::uiIcon(c.icon));
    else
      EXPECT_EQ(found, nullptr);
  }
}

}  // namespace
