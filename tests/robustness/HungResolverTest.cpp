// A name lookup that never answers (a resolver behind a dead network) against the
// assembled game: the play scene with the radio switched on and off by the player's key,
// the automatic move-on to the next station, and the web services, all pointed at names
// that hang. Every frame of the run must come, and the game must exit on its own: any
// stop that waited for the lookup would hold the frame loop for good.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "child_process.h"
#include "support/run_binary.h"
#include "support/scoped_env.h"

namespace {

using robustness::traceLines;
using testing_support::runKorvanta;
using testing_support::ScopedEnv;
using testing_support::TempDir;

constexpr int kFrames = 2400;  // 40 s of game time at the default frame time

TEST(HungResolver, TheFrameLoopKeepsGoingWhileLookupsHang) {
  TempDir dir;
  nlohmann::json settings = {
      {"radio.stations",
       {{{"name", "Hang FM"}, {"url", "http://one.hang.invalid:8000/live"}},
        {{"name", "Hang Two"}, {"url", "http://two.hang.invalid:8000/live"}}}},
      {"ads.PublicIpUrl", "http://ip.hang.invalid/"},
      {"ads.GeoLocationUrl", "http://geo.hang.invalid/"},
      {"promo.DescriptorUrl", "http://promo.hang.invalid/apps.json"},
  };
  dir.write("settings.json", settings.dump());
  // Radio on and off every second, then left on to search until it moves on by itself.
  std::string script;
  const std::vector<int> presses = {60, 120, 180, 240, 300, 360, 420};
  for (int f : presses) script += std::to_string(f) + " key down r\n" + std::to_string(f + 2) + " key up r\n";
  dir.write("radio.txt", script);

  ScopedEnv env;
  env.set("LD_PRELOAD", KORVANTA_HUNG_RESOLVER);
  // A sanitizer runtime wants to be first in line; the preloaded resolver goes before it.
  const char* asan = std::getenv("ASAN_OPTIONS");
  env.set("ASAN_OPTIONS", std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0");

  const auto r = runKorvanta({"--headless", "--scene", "PlayScene", "--frames", std::to_string(kFrames), "--data-dir",
                              dir.path(), "--settings", dir.file("settings.json"), "--set", "Radio0=i:1", "--set",
                              "Radio1=i:1", "--input", dir.file("radio.txt"), "--trace", "--print-store"},
                             90);
  ASSERT_EQ(r.exitCode, 0) << "the run did not finish (a stop waited for a lookup?)\n"
                           << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
  // Every frame ran: the store is printed after the last one.
  EXPECT_TRUE(nlohmann::json::accept(r.lastLine())) << r.lastLine();

  // The radio did what the presses asked, each in the frame of its press.
  std::vector<std::string> switched;
  for (const auto& line : traceLines(r.err, "radio")) {
    const auto rest = line.substr(line.find(" radio ") + 7);
    if (rest.rfind("on ", 0) == 0 || rest == "off") {
      const int frame = std::stoi(line);
      EXPECT_GE(frame, presses[switched.size() % presses.size()]) << line;
      EXPECT_LE(frame, presses[switched.size() % presses.size()] + 3) << line;
      switched.push_back(rest);
    }
  }
  const std::vector<std::string> expected = {"on Hang FM", "off", "on Hang FM", "off",
                                             "on Hang FM", "off", "on Hang FM"};
  EXPECT_EQ(switched, expected);
  // Left searching, it gave up on the first station and moved on, twice.
  int movedOn = 0;
  for (const auto& line : traceLines(r.err, "radio"))
    if (line.find(" radio station ") != std::string::npos) ++movedOn;
  EXPECT_GE(movedOn, 2) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
}

}  // namespace
