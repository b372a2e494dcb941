// The engine's estimate of how wide a text comes out (used to shrink garage texts to their
// rects, headless too) against the window backend's real font: it must never fall short.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/ui_text_fit.h"
#include "platform/sdl/text_raster.h"

namespace {

// The rendered image's width is the measure here: the estimate may exceed it within limits but
// must not fall short by more than rounding.
TEST(TextFit, TheEstimateIsNeverNarrowerThanTheDrawnText) {
  platform::TextRaster raster;
  ASSERT_TRUE(raster.ok()) << raster.error();
  // Wide letters, narrow ones, digits, punctuation and lower case each strain a per-letter
  // estimate differently.
  const std::string texts[] = {"HATCH 1.4",
                               "SPORT SEDAN",
                               "TIME SHIFTER",
                               "GRAND TOURING SPORT COUPE 3.0 V6 LIMITED",
                               "WWWWMMMM",
                               "IIII....",
                               "MAKE 1000 (1000 LEFT) DANGEROUS PASS TO UNLOCK THIS OLD GERMAN CAR!",
                               "DRIVE 500 (499.5km LEFT) KM TO UNLOCK THIS OLD AMERICAN CAR!",
                               "0123456789",
                               "Mixed Case names"};
  for (int size : {17, 22, 32, 44}) {
    for (const std::string& t : texts) {
      platform::TextStyle style;
      style.pixelSize = size;
      const engine::Image img = raster.render(t, style);
      const float estimate = engine::uiTextWidth(t, static_cast<float>(size));
      EXPECT_GE(estimate, static_cast<float>(img.width) - 2.f)
          << t << " at " << size;  // a pixel of rounding either side
      // For an image 100 pixels wide, the estimate may lie between 98 and 129.
      EXPECT_LE(estimate, static_cast<float>(img.width) * 1.25f + 4.f) << t << " at " << size << ": far too generous";
    }
  }
}

TEST(TextFit, TheFittedSizeFitsOrStopsAtTheSmallest) {
  // An empty text and one with room to spare keep the largest size. The long row of W cannot fit
  // in 100, so it gets the smallest size even though it still overflows.
  struct Case {
    const char* text;
    float width, max, min, expected;
  } cases[] = {{"", 100.f, 40.f, 20.f, 40.f},
               {"HATCH 1.4", 540.f, 44.f, 17.6f, 44.f},
               {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 100.f, 44.f, 17.6f, 17.6f}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(engine::uiFitFontSize(c.text, c.width, c.max, c.min), c.expected) << c.text;
  // Here the width decides: the size found fits into 200, and one unit more would not, so little
  // room is wasted.
  const float mid = engine::uiFitFontSize("SPORT SEDAN", 200.f, 44.f, 10.f);
  EXPECT_LT(mid, 44.f);
  EXPECT_LE(engine::uiTextWidth("SPORT SEDAN", mid), 200.f);
  EXPECT_GT(engine::uiTextWidth("SPORT SEDAN", mid + 1.f), 200.f);
}

}  // namespace
