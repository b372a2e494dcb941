// The command line and the files it names, attacked the way a broken machine or a careless
// script would: every rejection is one line on standard error and exit code 2, nothing is
// written to the data folder, and no raw control byte reaches the terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;
using testing_support::runKorvanta;
using testing_support::TempDir;

struct Rejection {
  std::vector<std::string> args;  // after --headless --frames 1 --data-dir <fresh dir>
  std::string said;               // part of the message
};

void expectRejected(const Rejection& c, const std::string& dataDir) {
  std::vector<std::string> args{"--headless", "--frames", "1", "--data-dir", dataDir};
  args.insert(args.end(), c.args.begin(), c.args.end());
  auto r = runKorvanta(args, 60);
  const std::string& last = c.args.empty() ? std::string() : c.args.back();
  EXPECT_EQ(r.exitCode, 2) << last << "\n" << r.err;
  EXPECT_NE(r.err.find(c.said), std::string::npos) << last << ": " << r.err;
  // One line, and it is the whole of standard error.
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  for (char ch : r.err.substr(0, r.err.size() - 1)) {
    EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) << "raw control byte in: " << r.err;
  }
  // Nothing was created where the store would live.
  EXPECT_FALSE(fs::exists(dataDir)) << last;
}

TEST(CommandLine, RejectedCommandLinesAreOneLineAndWriteNothing) {
  TempDir dir;
  dir.write("deep.json", std::string(300000, '[') + std::string(300000, ']'));
  dir.write("deep-object.json", "{\"a\":" + std::string(200000, '[') + std::string(200000, ']') + "}");
  dir.write("broken.json", "{\n  \"a\": 1,\n  \"b\": tru\n}\n");
  dir.write("array.json", "[1, 2]");
  dir.write("overflow.json", "{\"a\": 26e765}");
  dir.write("huge.json", "{\"a\": \"" + std::string(2u << 20, 'x') + "\"}");
  dir.write("bad-script.txt", "0 key down f\n5 jump\n");
  dir.write("ctl-script.txt", "0 \x1b[31mred\x07 down\n");
  fs::create_directory(dir.file("folder"));
  mkfifo(dir.file("fifo").c_str(), 0600);
  const std::string ctlName = dir.file("\x1b]0;owned\x07.json");

  const std::vector<Rejection> cases = {
      // Values the store can't hold.
      {{"--set", "Sens=f:1e40"}, "--set Sens"},
      {{"--set", "Sens=f:-3.5e38"}, "--set Sens"},
      {{"--set", "Sens=f:1e-50"}, "--set Sens"},
      {{"--set", "Sens=f:inf"}, "--set Sens"},
      {{"--set", "Budget=i:2147483648"}, "--set Budget"},
      // Good values first, then something that is refused later: none of them is kept.
      {{"--set", "Budget=i:5000", "--set", "Sens=f:0.5", "--scene", "Moon"}, "no scene named 'Moon'"},
      {{"--set", "Budget=i:5000", "--settings", dir.file("broken.json")}, "not JSON at line 3"},
      {{"--set", "Budget=i:5000", "--input", dir.file("bad-script.txt")}, "line 2"},
      // Settings files.
      {{"--settings", dir.file("missing.json")}, "missing"},
      {{"--settings", dir.file("folder")}, "a directory"},
      {{"--settings", "/dev/zero"}, "not a regular file"},
      {{"--settings", dir.file("fifo")}, "not a regular file"},
      {{"--settings", dir.file("deep.json")}, "nested deeper"},
      {{"--settings", dir.file("deep-object.json")}, "nested deeper"},
      {{"--settings", dir.file("array.json")}, "not a JSON object"},
      {{"--settings", dir.file("overflow.json")}, "out of range"},
      {{"--settings", dir.file("huge.json")}, "larger than"},
      {{"--settings", ctlName}, "\\x1b]0;owned\\x07.json: missing"},
      // Input scripts: a folder or a device is an error, never an empty script.
      {{"--input", dir.file("folder")}, "a directory"},
      {{"--input", "/dev/null"}, "not a regular file"},
      {{"--input", dir.file("fifo")}, "not a regular file"},
      {{"--input", dir.file("ctl-script.txt")}, "\\x1b[31mred\\x07"},
      // Arguments echoed back.
      {{"--bogus\x1b[2J"}, "unknown argument '--bogus\\x1b[2J'"},
  };
  int n = 0;
  for (const auto& c : cases) expectRejected(c, dir.file("data" + std::to_string(n++)));
}

TEST(CommandLine, ExtremeAcceptedValuesArriveIntact) {
  TempDir dir;
  auto r = runKorvanta({"--headless", "--frames", "1", "--data-dir", dir.path(), "--scene", "MainMenu", "--set",
                        "Far=f:3.4e38", "--set", "Tiny=f:1.2e-38", "--set", "Zero=f:0", "--set", "Budget=i:-2147483648",
                        "--print-store"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto j = nlohmann::json::parse(r.lastLine());
  EXPECT_EQ(j["Budget"].get<int64_t>(), -2147483648LL);
  EXPECT_EQ(j["Far"].get<float>(), 3.4e38f);
  EXPECT_EQ(j["Tiny"].get<float>(), 1.2e-38f);
  EXPECT_EQ(j["Zero"].get<float>(), 0.f);
}

}  // namespace
