/*
 * Tests the command line at two levels: the option parser called directly, and the whole program
 * run as a separate process. The parser tests look at the filled options or the error text. The
 * process tests look at the exit code, the trace on the error stream and the JSON on the last
 * output line. Each process test works in its own temporary data folder, because the store is kept
 * there between runs and would otherwise leak from one test into another.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/runner/options.h"
#include "support/run_binary.h"

using testing_support::runKorvanta;
using testing_support::TempDir;

namespace {

// Each row has one fault: a missing value, a number that does not parse or is out of range, a
// malformed --set or --device, or an unknown option. For example, "i:12.5" fails because i asks
// for a whole number.
TEST(RunnerOptions, BadArgumentsAreRefusedWithOneLine) {
  const std::vector<std::vector<std::string>> cases = {
      {"--headless", "--frames"},
      {"--headless", "--frames", "ten"},
      {"--headless", "--dt", "0"},
      {"--headless", "--dt", "nan"},
      {"--headless", "--seed", "-1"},
      {"--headless", "--set", "Budget"},
      {"--headless", "--set", "Budget=x:1"},
      {"--headless", "--set", "Budget=i:12.5"},
      {"--headless", "--set", "=i:1"},
      {"--headless", "--device", "memory=lots"},
      {"--headless", "--device", "screen=1920"},
      {"--headless", "--device", "colour=blue"},
      {"--headless", "--bogus"},
  };
  for (const auto& args : cases) {
    app::Options o;
    std::string error;
    // The program name takes the first slot, as in a real argv. The other pointers borrow from the
    // strings in cases, which live through the loop.
    std::vector<const char*> argv{"korvanta"};
    for (auto& a : args) argv.push_back(a.c_str());
    EXPECT_FALSE(app::parseOptions(static_cast<int>(argv.size()), argv.data(), o, error)) << args.back();
    EXPECT_FALSE(error.empty());
    // The message has to be a single line without its own line break.
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(RunnerOptions, DeviceFactsAndStoredValues) {
  app::Options o;
  std::string error;
  const char* argv[] = {
      "korvanta",    "--headless", "--device",   "memory=1024", "--device",   "screen=800x480", "--device",
      "language=tr", "--set",      "Name=s:a=b", "--set",       "Sens=f:0.5", "--frames",       "3"};
  // The count of 14 must match the array above; it includes the program name.
  ASSERT_TRUE(app::parseOptions(14, argv, o, error)) << error;
  EXPECT_EQ(o.device.systemMemoryMB, 1024);
  EXPECT_EQ(o.device.screenWidth, 800);
  EXPECT_EQ(o.device.screenHeight, 480);
  EXPECT_EQ(o.device.language, "tr");
  ASSERT_EQ(o.sets.size(), 2u);
  // Only the first '=' separates the key from the value, so "Name=s:a=b" keeps the second one in
  // its text.
  EXPECT_EQ(o.sets[0].value, "a=b");
  EXPECT_EQ(*o.frames, 3u);
}

// Exit code 2 covers both faults in the arguments and files that cannot be used. An unknown scene
// name gives the same code.
TEST(Runner, ExitCodeTwoForBadArgumentsAndUnreadableFiles) {
  TempDir dir;
  auto r = runKorvanta({"--headless", "--frames", "x"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--frames"), std::string::npos);
  r = runKorvanta({"--headless", "--frames", "1", "--data-dir", dir.path(), "--input", dir.file("missing.txt")});
  EXPECT_EQ(r.exitCode, 2);
  dir.write("bad.txt", "0 key down f\n5 jump\n");
  r = runKorvanta({"--headless", "--frames", "1", "--data-dir", dir.path(), "--input", dir.file("bad.txt")});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("line 2"), std::string::npos);
  r = runKorvanta({"--headless", "--frames", "1", "--data-dir", dir.path(), "--settings", dir.file("none.json")});
  EXPECT_EQ(r.exitCode, 2);
  r = runKorvanta({"--headless", "--frames", "1", "--data-dir", dir.path(), "--scene", "Moon"});
  EXPECT_EQ(r.exitCode, 2);
}

// The type letter decides the JSON type: i gives 120 as a number, f gives 12.5 and s gives a
// string.
TEST(Runner, PrintsTheStoreAsJsonOnTheLastLine) {
  TempDir dir;
  auto r = runKorvanta({"--headless", "--frames", "2", "--data-dir", dir.path(), "--set", "Budget=i:120", "--set",
                        "drived=f:12.5", "--set", "LName=s:PlayScene", "--print-store"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto j = nlohmann::json::parse(r.lastLine());
  EXPECT_EQ(j["Budget"], 120);
  EXPECT_EQ(j["drived"], 12.5);
  EXPECT_EQ(j["LName"], "PlayScene");
  // The store persists in the data folder: a second run sees the values.
  r = runKorvanta({"--headless", "--frames", "1", "--data-dir", dir.path(), "--print-store"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.lastLine())["Budget"], 120);
}

TEST(Runner, TraceNamesScenesAndLogLinesByFrame) {
  TempDir dir;
  // The splash waits its delay, then the menu comes.
  auto r = runKorvanta({"--headless", "--frames", "400", "--data-dir", dir.path(), "--trace", "--print-store"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The leading number is the frame, so the splash must be the scene at frame 0; the menu's frame
  // is left open.
  EXPECT_NE(r.err.find("0 scene Splash\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" scene MainMenu\n"), std::string::npos) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.lastLine())["Show_Ads"], 1);
}

TEST(Runner, StartSceneAndScriptedQuit) {
  TempDir dir;
  // The line starting with '#' is skipped as a comment. No --frames is given, so the quit at frame
  // 3 is what ends the run.
  dir.write("quit.txt", "# stop early\n3 quit\n");
  auto r = runKorvanta(
      {"--headless", "--data-dir", dir.path(), "--scene", "MainMenu", "--input", dir.file("quit.txt"), "--trace"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("0 scene MainMenu"), std::string::npos);
  // Starting at the menu must bypass the splash entirely, not just pass through it quickly.
  EXPECT_EQ(r.err.find("scene Splash"), std::string::npos);
}

}  // namespace
