// A drive recorded with --record replays exactly with --input: the same store and the
// same trace, headless, and a drive recorded in a window with the frame times it
// measured replays headless to the same store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/scoped_env.h"

using testing_support::runKorvanta;
using testing_support::TempDir;

namespace {

// Menu, city panel, a drive with steering, a pause and a resume; taps in screen pixels
// of the 1280x720 the first run settles on.
const char* kDrive =
    "280 touch down 1 770 280\n282 touch up 1 770 280\n"  // OK on the privacy notice
    "300 touch down 1 640 85\n302 touch up 1 640 85\n"    // RACE: the city panel
    "340 touch down 1 950 150\n342 touch up 1 950 150\n"  // START
    "450 key down up\n"                                   // gas
    "520 key down left\n560 key up left\n"                // a lane to the left
    "600 key down right\n625 key up right\n"
    "700 key down escape\n702 key up escape\n"  // pause
    "760 key down escape\n762 key up escape\n"  // and on again
    "900 key up up\n";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

TEST(RecordReplay, AHeadlessDriveReplaysToTheSameStoreAndTrace) {
  TempDir dir;
  dir.write("drive.txt", kDrive);
  const std::string data = dir.file("data");
  // Recorded with a seed of its own; the replay gives none and another frame time, so
  // both must come from the recording.
  const auto rec = runKorvanta({"--headless", "--frames", "1100", "--seed", "7", "--data-dir", data, "--input",
                                dir.file("drive.txt"), "--record", dir.file("rec.txt"), "--trace", "--print-store",
                                "--wait-downloads"});
  ASSERT_EQ(rec.exitCode, 0) << rec.err;
  std::filesystem::remove_all(data);  // the replay starts from the same empty store, at the same path
  const auto play = runKorvanta({"--headless", "--dt", "0.03", "--data-dir", data, "--input", dir.file("rec.txt"),
                                 "--trace", "--print-store", "--wait-downloads"});
  ASSERT_EQ(play.exitCode, 0) << play.err;

  const auto j = nlohmann::json::parse(rec.lastLine());
  EXPECT_EQ(j["LName"], "PlayScene") << "the recorded drive reached the road";
  EXPECT_GT(j["Driven"].get<double>(), 0.0);
  EXPECT_EQ(play.lastLine(), rec.lastLine());
  const auto a = lines(rec.err), b = lines(play.err);
  EXPECT_GT(a.size(), 20u);
  EXPECT_EQ(a, b);
}

TEST(RecordReplay, AWindowedDriveWithMeasuredFrameTimesReplaysHeadlessToTheSameStore) {
  testing_support::ScopedEnv env;
  env.set("SDL_VIDEODRIVER", "offscreen");
  env.set("SDL_AUDIODRIVER", "dummy");
  env.set("KORVANTA_VSYNC", "0");
  env.set("KORVANTA_OPEN_LINKS", "0");
  TempDir dir;
  dir.write("drive.txt", kDrive);
  const std::string data = dir.file("data");
  // No fixed step: every frame advances the time it took.
  const auto rec = runKorvanta({"--frames", "1100", "--data-dir", data, "--input", dir.file("drive.txt"), "--record",
                                dir.file("rec.txt"), "--print-store", "--wait-downloads"},
                               300);
  ASSERT_EQ(rec.exitCode, 0) << rec.err;
  std::filesystem::remove_all(data);
  const auto play = runKorvanta(
      {"--headless", "--data-dir", data, "--input", dir.file("rec.txt"), "--print-store", "--wait-downloads"});
  ASSERT_EQ(play.exitCode, 0) << play.err;

  // The frame times really varied.
  size_t steps = 0;
  std::ifstream in(dir.file("rec.txt"));
  for (std::string l; std::getline(in, l);)
    if (l.find(" step ") != std::string::npos) ++steps;
  EXPECT_GT(steps, 10u);
  // The splash lasts by the wall clock in the window, so on a slow or loaded machine the
  // script's taps may come before the garage takes them and the drive never starts. What
  // must hold either way is that the replay ends where the recording did.
  const auto j = nlohmann::json::parse(rec.lastLine());
  ASSERT_TRUE(j.is_object()) << rec.lastLine();
  EXPECT_TRUE(j.contains("Show_Ads")) << rec.lastLine();  // the splash ran
  EXPECT_EQ(play.lastLine(), rec.lastLine());
}

}  // namespace
