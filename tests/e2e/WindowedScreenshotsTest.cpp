// The whole game in a window (SDL's offscreen driver: a real GL context, no display),
// driven by an input script, taking pictures through KORVANTA_SCREENSHOT_AT: each must
// be the window's size and show a real picture, not a blank or uniform one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/windowed_game.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace {

using testing_support::TempDir;

struct Picture {
  int w = 0, h = 0;
  std::vector<uint32_t> px;  // RGB packed
  static Picture load(const std::string& path) {
    Picture p;
    int n = 0;
    if (stbi_uc* d = stbi_load(path.c_str(), &p.w, &p.h, &n, 3)) {
      for (size_t i = 0; i < static_cast<size_t>(p.w) * p.h; ++i)
        p.px.push_back(d[3 * i] | d[3 * i + 1] << 8 | d[3 * i + 2] << 16);
      stbi_image_free(d);
    }
    return p;
  }
  size_t distinct() const {
    std::map<uint32_t, size_t> n;
    for (uint32_t c : px) ++n[c];
    return n.size();
  }
  // The share of pixels in the commonest colour.
  double dominant() const {
    std::map<uint32_t, size_t> n;
    size_t best = 0;
    for (uint32_t c : px) best = std::max(best, ++n[c]);
    return px.empty() ? 1.0 : static_cast<double>(best) / static_cast<double>(px.size());
  }
  // Pixels that differ between two pictures of one size, as a share.
  double differs(const Picture& o) const {
    size_t d = 0;
    for (size_t i = 0; i < px.size() && i < o.px.size(); ++i) d += px[i] != o.px[i] ? 1 : 0;
    return px.empty() ? 0.0 : static_cast<double>(d) / static_cast<double>(px.size());
  }
};

class WindowedGame : public testing_support::WindowedGameTest {
 protected:
  void SetUp() override {
    WindowedGameTest::SetUp();
    if (IsSkipped()) return;
    env.set("KORVANTA_FIXED_STEP", "1");  // seconds of the script = seconds of the game
  }
  // Runs the game with the script, taking a picture at each of `at` (seconds -> name).
  std::map<std::string, Picture> run(const std::vector<std::string>& args, const std::string& script,
                                     const std::vector<std::pair<double, std::string>>& at, int frames) {
    dir.write("input.txt", script);
    std::string shots;
    for (const auto& [s, name] : at) shots += std::to_string(s) + "=" + dir.file(name + ".png") + ";";
    env.set("KORVANTA_SCREENSHOT_AT", shots);
    std::vector<std::string> all = {"--frames", std::to_string(frames), "--data-dir", dir.file("data"),
                                    "--input",  dir.file("input.txt")};
    all.insert(all.end(), args.begin(), args.end());
    const auto r = testing_support::runKorvanta(all, 300);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::map<std::string, Picture> out;
    for (const auto& [s, name] : at) {
      Picture p = Picture::load(dir.file(name + ".png"));
      EXPECT_EQ(p.w, 1280) << name;
      EXPECT_EQ(p.h, 720) << name;
      EXPECT_GT(p.distinct(), 100u) << name << ": a blank or nearly uniform picture";
      EXPECT_LT(p.dominant(), 0.8) << name << ": one colour covers most of it";
      out[name] = std::move(p);
    }
    return out;
  }
  TempDir dir;
};

TEST_F(WindowedGame, SplashThenTheGarage) { run({}, "", {{1.0, "splash"}, {6.0, "garage"}}, 6 * 60 + 10); }

TEST_F(WindowedGame, ADriveAndThePauseMenu) {
  // Gas from half a second in; Escape pauses at 9 s.
  const auto p = run({"--scene", "PlayScene"}, "0.5s key down up\n9s key down escape\n9.05s key up escape\n",
                     {{8.0, "drive"}, {9.5, "pause"}}, 10 * 60);
  ASSERT_EQ(p.count("drive") + p.count("pause"), 2u);
  EXPECT_GT(p.at("pause").differs(p.at("drive")), 0.05);  // the pause panel is over the view
}

}  // namespace
