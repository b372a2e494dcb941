// The ad layer on screen: the window build (SDL's offscreen driver, a real GL context)
// against healthy local services, pictures taken through KORVANTA_SCREENSHOT_AT. Each
// picture is checked for what the overlay draws: the stand-in card with its close control
// over the drive, a banner over the pause menu, the test panel's coloured toggles.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "adflow/ad_services.h"
#include "support/windowed_game.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace adflow {
namespace {

using testing_support::TempDir;

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  static Picture load(const std::string& path) {
    Picture p;
    int n = 0;
    if (stbi_uc* d = stbi_load(path.c_str(), &p.w, &p.h, &n, 3)) {
      p.rgb.assign(d, d + static_cast<size_t>(p.w) * p.h * 3);
      stbi_image_free(d);
    }
    return p;
  }
  // Share of the pixels in the box (from the top-left, in pixels) near the colour.
  double share(int x0, int y0, int x1, int y1, int r, int g, int b, int tolerance = 12) const {
    size_t hits = 0, all = 0;
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(w, x1); ++x, ++all) {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        hits += std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
      }
    return all ? static_cast<double>(hits) / static_cast<double>(all) : 0.0;
  }
};

class WindowedAds : public testing_support::WindowedGameTest {
 protected:
  void SetUp() override {
    WindowedGameTest::SetUp();
    if (IsSkipped()) return;
    env.set("KORVANTA_FIXED_STEP", "1");
    services.serve(Reply::Valid);
  }
  std::map<std::string, Picture> run(const std::string& script, const std::vector<std::pair<double, std::string>>& at,
                                     int frames, const std::vector<std::string>& extra) {
    dir.write("settings.json", services.settings().dump());
    dir.write("input.txt", script);
    std::string shots;
    for (const auto& [s, name] : at) shots += std::to_string(s) + "=" + dir.file(name + ".png") + ";";
    env.set("KORVANTA_SCREENSHOT_AT", shots);
    std::vector<std::string> args = {"--frames",   std::to_string(frames),    "--data-dir", dir.file("data"),
                                     "--settings", dir.file("settings.json"), "--input",    dir.file("input.txt")};
    args.insert(args.end(), extra.begin(), extra.end());
    const auto r = testing_support::runKorvanta(args, 300);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::map<std::string, Picture> out;
    for (const auto& [s, name] : at) {
      out[name] = Picture::load(dir.file(name + ".png"));
      EXPECT_EQ(out[name].w, 1280) << name;
    }
    return out;
  }
  Services services;
  TempDir dir;
};

TEST_F(WindowedAds, TheInterstitialCoversTheDriveWithItsCloseControl) {
  // Up from START (5.7 s) for five seconds.
  auto p = run(kRaceThenStart, {{7.0, "interstitial"}}, 8 * 60, {"--set", "FirstPlay=i:1"});
  const Picture& s = p["interstitial"];
  // The card's dark face fills the middle, its yellow rim runs round it.
  EXPECT_GT(s.share(300, 300, 980, 560, 26, 31, 43), 0.6);
  EXPECT_GT(s.share(186, 120, 1094, 136, 255, 204, 38, 40), 0.2);
  // The close control: a red disc in the top-right corner.
  EXPECT_GT(s.share(1210, 14, 1266, 70, 217, 38, 31, 30), 0.3);
}

TEST_F(WindowedAds, ABannerOverThePauseMenuAndTheTestPanel) {
  const std::string script = std::string(kRaceThenStart) +
                             "15s key down p\n15.05s key up p\n"
                             "17s key down f8\n17.05s key up f8\n";
  auto p = run(script, {{16.5, "pause"}, {17.5, "panel"}}, 18 * 60, {"--set", "Show_Ads=i:1"});
  // The banner: a yellow box at the top centre.
  EXPECT_GT(p["pause"].share(520, 0, 760, 50, 255, 217, 51, 30), 0.4);
  // The test panel on the left: red toggles that are off, green ones that are on.
  EXPECT_GT(p["panel"].share(20, 80, 450, 600, 255, 0, 0, 20), 0.05);
  EXPECT_GT(p["panel"].share(20, 80, 450, 600, 0, 255, 0, 20), 0.02);
}

}  // namespace
}  // namespace adflow
