// The whole loop a player goes through, headless: splash, menu, city panel, drive, pause,
// back to the menu, continue the drive.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "support/run_binary.h"

using testing_support::runKorvanta;
using testing_support::TempDir;

namespace {

std::vector<std::string> scenesOf(const std::string& trace) {
  std::vector<std::string> out;
  size_t at = 0;
  while ((at = trace.find(" scene ", at)) != std::string::npos) {
    at += 7;
    out.push_back(trace.substr(at, trace.find('\n', at) - at));
  }
  return out;
}

TEST(GameLoop, SplashMenuDrivePauseMenuContinue) {
  TempDir dir;
  // Taps in screen pixels; the first run settles the resolution at 1280x720 and shows the
  // privacy notice, which is answered before anything else takes a tap.
  dir.write("loop.txt",
            "280 touch down 1 770 280\n282 touch up 1 770 280\n"    // OK on the privacy notice
            "300 touch down 1 640 85\n302 touch up 1 640 85\n"      // RACE: the city panel
            "340 touch down 1 950 150\n342 touch up 1 950 150\n"    // START
            "450 key down up\n900 key up up\n"                      // drive a little
            "950 key down escape\n952 key up escape\n"              // pause
            "1000 touch down 1 820 225\n1002 touch up 1 820 225\n"  // MENU
            "1200 touch down 1 160 85\n1202 touch up 1 160 85\n");  // CONTINUE
  auto r = runKorvanta({"--headless", "--frames", "1500", "--data-dir", dir.path(), "--input", dir.file("loop.txt"),
                        "--trace", "--print-store"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(scenesOf(r.err), (std::vector<std::string>{"Splash", "MainMenu", "Loading", "PlayScene", "MainMenu",
                                                       "Loading", "PlayScene"}))
      << r.err;
  auto j = nlohmann::json::parse(r.lastLine());
  // The continued drive started half a kilometre past where the first one was left.
  EXPECT_EQ(j["drived"], 1.0);
  EXPECT_EQ(j["LName"], "PlayScene");
  EXPECT_EQ(j["Car0"], 1);
  EXPECT_EQ(j["Sens"], 0.5);
  EXPECT_EQ(j["Show_Ads"], 1);
}

}  // namespace
